#pragma once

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

// The short form of the Details lines: one blank before a value that is not negative, "-"
// before a negative one.
std::string shortText(int64_t value);
// A float with at most 7 significant digits and no "0" before the point (" .5", "-.25"); a value
// that needs more than 7 digits before the point, or lies below 0.0001, uses the exponent form
// d.ddddddE+XX with trailing zeros of the mantissa dropped (" 1.677722E+07", " 1E-05").
std::string shortText(float value);
