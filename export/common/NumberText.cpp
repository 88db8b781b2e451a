#include "export/common/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pak {

char* writeTextureCoordinate(char* out, float value) {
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

char* writeFraction(char* out, double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9.0e18) {
        return writeDecimal(out, static_cast<int64_t>(value));
    }
    return std::to_chars(out, out + kFractionTextMax, value, std::chars_format::general, 15).ptr;
}

char* writeShortestFloat(char* out, float value) {
    // Adding a positive zero turns a negative zero into a positive one and leaves all else.
    return std::to_chars(out, out + kShortestFloatTextMax, value + 0.0f).ptr;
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
