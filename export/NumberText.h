#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The texts of the numbers that the geometry writer puts into OBJ files and the Details pane.

// Plain decimal: no leading blank, "-" before a negative value.
std::string decimalText(int64_t value);

// A texture coordinate: rounded to 6 decimals on the float's exact value (an exact half goes to
// the even digit), "0" before the point, no trailing zeros, no point when the result is whole.
// Always fixed-point: 0.0390625 gives "0.039062", 1 gives "1".
std::string textureCoordinateText(float value);

// A texture, vertex or normal number that may be fractional: whole values without a point,
// others with at most 15 significant digits ("1.5").
std::string fractionText(double value);

// The same three texts written in place, for the OBJ lines: each writes its text at `out`, which
// has room for the longest text of its kind, and gives the end of what it wrote.
inline constexpr size_t kDecimalTextMax = 20;            // "-9223372036854775808"
inline constexpr size_t kTextureCoordinateTextMax = 48;  // "-", 39 digits, ".", 6 digits
inline constexpr size_t kFractionTextMax = 24;           // "-", 15 digits, ".", "e-308"
char* writeDecimal(char* out, int64_t value);
char* writeTextureCoordinate(char* out, float value);
char* writeFraction(char* out, double value);

// The short form of the Details lines: one blank before a value that is not negative, "-"
// before a negative one.
std::string shortText(int64_t value);
// A float with at most 7 significant digits and no "0" before the point (" .5", "-.25"); a value
// that needs more than 7 digits before the point, or lies below 0.0001, uses the exponent form
// d.ddddddE+XX with trailing zeros of the mantissa dropped (" 1.677722E+07", " 1E-05").
std::string shortText(float value);
