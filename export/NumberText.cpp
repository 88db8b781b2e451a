#include "export/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Long enough for any float in fixed-point form with 6 decimals, and any double in the general
// form with 7 digits.
constexpr size_t kBufferSize = 400;

template <typename Value, typename... Format>
std::string toChars(Value value, Format... format) {
    char buffer[kBufferSize];
    auto result = std::to_chars(buffer, buffer + kBufferSize, value, format...);
    return std::string(buffer, result.ptr);
}

// Below this a float times 10^6 converts to a 64-bit integer without loss.
constexpr double kLargestScaledCoordinate = 9.0e15;

// Writes the texture coordinate through the standard conversion: fixed-point with 6 decimals,
// then the trailing zeros dropped. Slower than the integer path, but right for every float.
char* writeTextureCoordinateSlowly(char* out, float value) {
    auto result =
        std::to_chars(out, out + kTextureCoordinateTextMax, value, std::chars_format::fixed, 6);
    char* end = result.ptr;
    if (std::find_if(out, end, [](char c) { return c != '-' && c != '0' && c != '.'; }) == end) {
        *out = '0';  // also for values that round to a negative zero
        return out + 1;
    }
    char* point = std::find(out, end, '.');
    if (point != end) {
        while (end[-1] == '0') {
            --end;
        }
        if (end - 1 == point) {
            end = point;
        }
    }
    return end;
}

}  // namespace

char* writeDecimal(char* out, int64_t value) {
    // Nearly all numbers of an OBJ file fit 32 bits, whose conversion is the quicker one, and
    // most are not negative, which spares the conversion its sign.
    if (value >= 0 && value <= std::numeric_limits<uint32_t>::max()) {
        return std::to_chars(out, out + kDecimalTextMax, static_cast<uint32_t>(value)).ptr;
    }
    if (value >= std::numeric_limits<int32_t>::min() && value < 0) {
        return std::to_chars(out, out + kDecimalTextMax, static_cast<int32_t>(value)).ptr;
    }
    return std::to_chars(out, out + kDecimalTextMax, value).ptr;
}

char* writeTextureCoordinate(char* out, float value) {
    // A float has 24 significant bits and 10^6 is 15625 * 2^6, so the float times 10^6 is exact
    // in a double; rounding that to an integer (an exact half to the even one, the default
    // rounding) rounds the float's exact value to 6 decimals.
    double scaled = static_cast<double>(value) * 1e6;
    if (!(std::fabs(scaled) < kLargestScaledCoordinate)) {
        return writeTextureCoordinateSlowly(out, value);
    }
    auto millionths = static_cast<int64_t>(std::nearbyint(scaled));
    if (millionths == 0) {
        *out = '0';  // also for values that round to a negative zero
        return out + 1;
    }
    if (millionths < 0) {
        *out++ = '-';
        millionths = -millionths;
    }
    out = writeDecimal(out, millionths / 1000000);
    int64_t decimals = millionths % 1000000;
    if (decimals == 0) {
        return out;
    }
    // All six decimals with their leading zeros; the text ends after the last that is not 0.
    *out++ = '.';
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    int kept = 6;
    while (out[kept - 1] == '0') {
        --kept;
    }
    return out + kept;
}

char* writeFraction(char* out, double value) {
    // The vertex and normal numbers of faces: whole, not negative, within 32 bits.
    if (value >= 0 && value < 4294967296.0) {
        auto whole = static_cast<uint32_t>(value);
        if (static_cast<double>(whole) == value) {
            return std::to_chars(out, out + kFractionTextMax, whole).ptr;
        }
    }
    if (value == std::trunc(value) && std::fabs(value) < 9.0e18) {
        return writeDecimal(out, static_cast<int64_t>(value));
    }
    return std::to_chars(out, out + kFractionTextMax, value, std::chars_format::general, 15).ptr;
}

std::string decimalText(int64_t value) {
    char text[kDecimalTextMax];
    return std::string(text, writeDecimal(text, value));
}

std::string textureCoordinateText(float value) {
    char text[kTextureCoordinateTextMax];
    return std::string(text, writeTextureCoordinate(text, value));
}

std::string fractionText(double value) {
    char text[kFractionTextMax];
    return std::string(text, writeFraction(text, value));
}

std::string shortText(int64_t value) {
    return value < 0 ? decimalText(value) : " " + decimalText(value);
}

std::string shortText(float value) {
    if (value == 0) {
        return " 0";  // also for negative zero
    }
    std::string text = toChars(value, std::chars_format::general, 7);
    bool negative = text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    if (text.starts_with("0.")) {
        text.erase(0, 1);
    }
    size_t exponent = text.find('e');
    if (exponent != std::string::npos) {
        text[exponent] = 'E';
    }
    return (negative ? "-" : " ") + text;
}
