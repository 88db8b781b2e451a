#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pak {

// The texts of the numbers that the OBJ writers put into their files and the geometry writer
// into the Details pane.

// Plain decimal: no leading blank, "-" before a negative value.
std::string decimalText(int64_t value);

// The numbers of the OBJ lines, written in place: each writes its text at `out`, which has room
// for the longest text of its kind, and gives the end of what it wrote.
inline constexpr size_t kDecimalTextMax = 20;            // "-9223372036854775808"
inline constexpr size_t kTextureCoordinateTextMax = 48;  // "-", 39 digits, ".", 6 digits
inline constexpr size_t kFractionTextMax = 24;           // "-", 15 digits, ".", "e-308"
inline constexpr size_t kShortestFloatTextMax = 16;      // "-1.17549435e-38"
// The text of decimalText.
inline char* writeDecimal(char* out, int64_t value) {
    // Nearly every number of an OBJ file fits 32 bits, whose conversion is the quicker one.
    if (value >= INT32_MIN && value <= INT32_MAX) {
        return std::to_chars(out, out + kDecimalTextMax, static_cast<int32_t>(value)).ptr;
    }
    return std::to_chars(out, out + kDecimalTextMax, value).ptr;
}
// A texture coordinate: rounded to 6 decimals on the float's exact value (an exact half goes to
// the even digit), "0" before the point, no trailing zeros, no point when the result is whole.
// Always fixed-point: 0.0390625 gives "0.039062", 1 gives "1".
char* writeTextureCoordinate(char* out, float value);
// A texture, vertex or normal number that may be fractional: whole values without a point,
// others with at most 15 significant digits ("1.5").
char* writeFraction(char* out, double value);
// The shortest text that reads back as `value` (std::to_chars), but "0" for a negative zero.
char* writeShortestFloat(char* out, float value);

// The short form of the Details lines: one blank before a value that is not negative, "-"
// before a negative one.
std::string shortText(int64_t value);
// A float with at most 7 significant digits and no "0" before the point (" .5", "-.25"); a value
// that needs more than 7 digits before the point, or lies below 0.0001, uses the exponent form
// d.ddddddE+XX with trailing zeros of the mantissa dropped (" 1.677722E+07", " 1E-05").
std::string shortText(float value);

}  // namespace pak
