#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pak {

// The texts of the numbers that the geometry writer puts into OBJ files and the Details pane.

// Plain decimal: no leading blank, "-" before a negative value.
std::string decimalText(int64_t value);

// The numbers of the OBJ lines, written in place: each writes its text at `out`, which has room
// for the longest text of its kind, and gives the end of what it wrote.
inline constexpr size_t kDecimalTextMax = 20;            // "-9223372036854775808"
inline constexpr size_t kTextureCoordinateTextMax = 48;  // "-", 39 digits, ".", 6 digits
inline constexpr size_t kFractionTextMax = 24;           // "-", 15 digits, ".", "e-308"
// The text of decimalText.
inline char* writeDecimal(char* out, int64_t value);
// A texture coordinate: rounded to 6 decimals on the float's exact value (an exact half goes to
// the even digit), "0" before the point, no trailing zeros, no point when the result is whole.
// Always fixed-point: 0.0390625 gives "0.039062", 1 gives "1".
char* writeTextureCoordinate(char* out, float value);
// A texture, vertex or normal number that may be fractional: whole values without a point,
// others with at most 15 significant digits ("1.5").
char* writeFraction(char* out, double value);

// The shortest text that reads back as `value`, byte for byte what std::to_chars(out, end, value)
// writes: the fewest significant digits, the nearest to the value among those, in fixed or
// scientific form, whichever is shorter (fixed on a tie). A negative zero is written as "0".
// Made with the digit code below (export/common/ShortestFloatText.cpp); stores up to
// kShortestFloatRoom bytes at `out`.
inline constexpr size_t kShortestFloatTextMax = 16;  // "-1.17549435e-38"
inline constexpr size_t kShortestFloatRoom = 32;
char* writeShortestFloat(char* out, float value);

// The short form of the Details lines: one blank before a value that is not negative, "-"
// before a negative one.
std::string shortText(int64_t value);
// A float with at most 7 significant digits and no "0" before the point (" .5", "-.25"); a value
// that needs more than 7 digits before the point, or lies below 0.0001, uses the exponent form
// d.ddddddE+XX with trailing zeros of the mantissa dropped (" 1.677722E+07", " 1E-05").
std::string shortText(float value);

namespace numbertext {

// The decimal digits of `value` (below 10^8) as eight digit values 0 to 9, the first digit in the
// lowest byte, leading zeros included: all eight made at once in the lanes of one 64-bit word,
// with no loop and no branch.
constexpr uint64_t eightDigits(uint32_t value) {
    // Two groups of four digits in 32-bit lanes, the first group in the low lane.
    uint64_t groups = (value / 10000) | (static_cast<uint64_t>(value % 10000) << 32);
    // Each group (below 10^4) into two pairs in 16-bit lanes: x * 10486 >> 20 is x / 100 there.
    uint64_t high = ((groups * 10486) >> 20) & 0x0000007F0000007FULL;
    uint64_t pairs = (((groups - 100 * high) << 16) + high);
    // Each pair (below 100) into two digits in bytes: x * 103 >> 10 is x / 10 there.
    uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    return tens + ((pairs - 10 * tens) << 8);
}

inline constexpr uint64_t kAsciiZeros = 0x3030303030303030ULL;
inline constexpr uint32_t kEightDigitLimit = 100'000'000;

char* writeDecimalSlowly(char* out, int64_t value);

}  // namespace numbertext

// Nearly every number of an OBJ file has at most 8 digits, and those take the quick path.
inline char* writeDecimal(char* out, int64_t value) {
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude < numbertext::kEightDigitLimit) {
        *out = '-';
        out += value < 0 ? 1 : 0;
        uint64_t digits = numbertext::eightDigits(static_cast<uint32_t>(magnitude));
        // Leading zeros are the low zero bytes; the last digit always stays, so 0 gives "0".
        int leadingZeros = std::countr_zero(digits | (uint64_t{1} << 56)) / 8;
        uint64_t text = (digits + numbertext::kAsciiZeros) >> (8 * leadingZeros);
        std::memcpy(out, &text, sizeof text);
        return out + 8 - leadingZeros;
    }
    return numbertext::writeDecimalSlowly(out, value);
}

}  // namespace pak
