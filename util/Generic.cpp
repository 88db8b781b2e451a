/*
 * Converts between digit text, signed 32-bit numbers and bytes. textToLong parses digits of any
 * base through a double, and hexText formats a value's bits as upper-case hex. swapHex and
 * reversedDigitPairs reverse the byte order of hex text, and hexToChars pads hex text to a byte
 * count, then turns each digit pair into one byte through textToLong.
 */
#include "util/Generic.h"

#include <cmath>
#include <limits>

#include "util/Errors.h"

namespace pak {

namespace {

char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// For example "ABC" becomes "0ABC".
std::string evenLength(std::string digits) {
    if (digits.size() % 2 != 0) {
        digits.insert(digits.begin(), '0');
    }
    return digits;
}

bool isHexDigit(char c) {
    c = toUpperAscii(c);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void requireHexDigits(std::string_view text) {
    for (char c : text) {
        if (!isHexDigit(c)) {
            throw wrongRequest("\"" + std::string(text) + "\" is not a hexadecimal text");
        }
    }
}

}  // namespace

std::string reversedDigitPairs(std::string_view digits) {
    std::string reversed;
    reversed.reserve(digits.size());
    // With an odd count the first digit is left out: "ABC" gives "BC".
    for (size_t end = digits.size(); end >= 2; end -= 2) {
        reversed.append(digits.substr(end - 2, 2));
    }
    return reversed;
}

std::string paddedHexDigits(std::string_view hexText, int16_t n) {
    requireHexDigits(hexText);
    if (n < 0) {
        throw wrongRequest("byte count " + std::to_string(n) + " is negative");
    }
    std::string digits(hexText);
    // For example n = 2 wants 4 digits, so "1F" becomes "001F"; text already longer is kept whole.
    size_t wanted = 2 * static_cast<size_t>(n);
    if (digits.size() < wanted) {
        digits.insert(0, wanted - digits.size(), '0');
    }
    return evenLength(std::move(digits));
}

int32_t textToLong(std::string_view text, int16_t base) {
    if (text.empty()) {
        return 0;
    }
    const std::string_view original = text;
    bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // The sum is kept in a double so that long text cannot overflow an integer before the range
    // check; for example "-1A" in base 16 gives 10 + 16 = 26, then -26.
    double sum = 0;
    double weight = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        char c = toUpperAscii(*it);
        if (c >= '0' && c <= '9') {
            sum += weight * (c - '0');
        } else if (c >= 'A' && c <= 'Z') {
            sum += weight * (c - 'A' + 10);
        }
        weight *= base;
    }
    if (negative) {
        sum = -sum;
    }
    double rounded = std::nearbyint(sum);
    // Written as a negated test so that a NaN sum, from an infinite weight times a zero digit in
    // very long text, is rejected too.
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max())) {
        throw formatLimit("\"" + std::string(original) + "\" in base " + std::to_string(base) +
                          " lies outside the signed 32-bit range");
    }
    return static_cast<int32_t>(rounded);
}

std::string hexText(int32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The bits are shifted as unsigned, so -1 gives "FFFFFFFF" and the loop ends after at most
    // eight digits.
    auto bits = static_cast<uint32_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    return digits;
}

std::string swapHex(int32_t value) {
    // For example 0x1234 gives "3412"; 0x1200 reverses to "0012", whose first pair is "00", so
    // "12" is returned instead.
    std::string digits = evenLength(hexText(value));
    std::string reversed = reversedDigitPairs(digits);
    if (reversed.compare(0, 2, "00") == 0) {
        return digits.substr(0, digits.size() - 2);
    }
    return reversed;
}

std::string hexToChars(std::string_view hexText, int16_t n) {
    std::string digits = paddedHexDigits(hexText, n);
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        // Each pair is at most "FF", so its value fits the byte.
        bytes.push_back(static_cast<char>(textToLong(std::string_view(digits).substr(i, 2), 16)));
    }
    return bytes;
}

}  // namespace pak
