#include "export/common/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace pak {

namespace {

// Below this a float times 10^6 rounds to a whole number by adding and taking away 2^52.
constexpr double kTwoToThe52 = 4503599627370496.0;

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
    // A digit other than 0 stops the trimming, or the point, which fixed form always writes.
    while (end[-1] == '0') {
        --end;
    }
    return end[-1] == '.' ? end - 1 : end;
}

// Writes the six decimals whose digit values are the low six bytes of `decimals`, after a point
// and without trailing zeros, or nothing when all are 0. Stores 9 bytes.
char* writeDecimals(char* out, uint64_t decimals) {
    if (decimals == 0) {
        return out;
    }
    *out++ = '.';
    // Trailing zeros are the high zero bytes.
    int trailingZeros = (std::countl_zero(decimals) - 16) / 8;
    uint64_t text = decimals + numbertext::kAsciiZeros;
    std::memcpy(out, &text, sizeof text);
    return out + 6 - trailingZeros;
}

// Writes a magnitude below 100 given in millionths (not 0) from its eight digits, made at once:
// two before the point, of which a leading 0 is dropped unless it is the only one, then the six
// decimals.
char* writeSmallTextureCoordinate(char* out, uint32_t millionths) {
    uint64_t digits = numbertext::eightDigits(millionths);
    uint64_t text = digits + numbertext::kAsciiZeros;
    size_t skipped = (digits & 0xFF) == 0 ? 1 : 0;
    std::memcpy(out, reinterpret_cast<const char*>(&text) + skipped, 2);
    return writeDecimals(out + 2 - skipped, digits >> 16);
}

}  // namespace

char* numbertext::writeDecimalSlowly(char* out, int64_t value) {
    return std::to_chars(out, out + kDecimalTextMax, value).ptr;
}

char* writeTextureCoordinate(char* out, float value) {
    // A float has 24 significant bits and 10^6 is 15625 * 2^6, so the float times 10^6 is exact
    // in a double; rounding that to an integer (an exact half to the even one, the default
    // rounding) rounds the float's exact value to 6 decimals.
    double scaled = std::fabs(static_cast<double>(value) * 1e6);
    if (!(scaled < kTwoToThe52)) {
        return writeTextureCoordinateSlowly(out, value);
    }
    // Adding 2^52 leaves no bits below the units, so the sum is rounded to a whole number in the
    // default rounding (an exact half to the even one); taking 2^52 away again is exact.
    auto millionths = static_cast<uint64_t>((scaled + kTwoToThe52) - kTwoToThe52);
    if (millionths == 0) {
        *out = '0';  // also for values that round to a negative zero
        return out + 1;
    }
    *out = '-';
    out += value < 0 ? 1 : 0;
    if (millionths < numbertext::kEightDigitLimit) {
        return writeSmallTextureCoordinate(out, static_cast<uint32_t>(millionths));
    }
    out = writeDecimal(out, static_cast<int64_t>(millionths / 1000000));
    // The six decimals are the last six of eight digits.
    return writeDecimals(
        out, numbertext::eightDigits(static_cast<uint32_t>(millionths % 1000000)) >> 16);
}

char* writeFraction(char* out, double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9.0e18) {
        return writeDecimal(out, static_cast<int64_t>(value));
    }
    return std::to_chars(out, out + kFractionTextMax, value, std::chars_format::general, 15).ptr;
}

std::string decimalText(int64_t value) {
    char text[kDecimalTextMax];
    return std::string(text, writeDecimal(text, value));
}

std::string shortText(int64_t value) {
    return value < 0 ? decimalText(value) : " " + decimalText(value);
}

std::string shortText(float value) {
    if (value == 0) {
        return " 0";  // also for negative zero
    }
    char buffer[32];
    std::string text(
        buffer, std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, 7).ptr);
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

}  // namespace pak
