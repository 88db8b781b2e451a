#include "export/NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Long enough for any double in fixed-point form with 6 decimals.
constexpr size_t kBufferSize = 400;

template <typename Value, typename... Format>
std::string toChars(Value value, Format... format) {
    char buffer[kBufferSize];
    auto result = std::to_chars(buffer, buffer + kBufferSize, value, format...);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string decimalText(int64_t value) {
    return toChars(value);
}

std::string textureCoordinateText(float value) {
    std::string text = toChars(value, std::chars_format::fixed, 6);
    if (text.find_first_not_of("-0.") == std::string::npos) {
        return "0";  // also for values that round to a negative zero
    }
    size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t last = text.find_last_not_of('0');
        text.erase(last == point ? point : last + 1);
    }
    return text;
}

std::string fractionText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9.0e18) {
        return decimalText(static_cast<int64_t>(value));
    }
    return toChars(value, std::chars_format::general, 15);
}

std::string shortText(int64_t value) {
    return value < 0 ? decimalText(value) : " " + decimalText(value);
}

std::string shortText(float value) {
    if (value == 0) {
        return " 0";  // negative zero too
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
