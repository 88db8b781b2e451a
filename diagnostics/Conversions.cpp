/*
 * Number-to-text conversions kept for diagnostics. longToText and longToBinary check their ranges
 * by throwing wrong-request errors, while the hex helpers combine Generic's padding with
 * digit-pair reversal.
 */
#include "diagnostics/Conversions.h"

#include <limits>

#include "diagnostics/MessageDisplay.h"
#include "util/Errors.h"
#include "util/Generic.h"

namespace pak {

std::string longToText(int32_t value, int16_t base) {
    if (base < 2 || base > 36) {
        throw wrongRequest("base " + std::to_string(base) + " lies outside 2..36");
    }
    // The lowest int32 has no positive counterpart, so negating it would overflow; it is refused
    // instead.
    if (value == std::numeric_limits<int32_t>::min()) {
        throw wrongRequest("-2147483648 has no magnitude in 32 bits");
    }
    int32_t magnitude = value < 0 ? -value : value;
    std::string digits;
    do {
        int digit = magnitude % base;
        // Digits above 9 map to capital letters, since 48 is '0' and 55 + 10 is 'A': 255 in base
        // 16 gives "FF".
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? 48 + digit : 55 + digit));
        magnitude /= base;
    } while (magnitude != 0);
    if (value < 0) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

std::string reverseHex(int32_t value) {
    return reversedDigitPairs(paddedHexDigits(hexText(value), 0));
}

std::string padReverseHex(std::string_view hexText, int16_t n) {
    return reversedDigitPairs(paddedHexDigits(hexText, n));
}

std::string longToBinary(int32_t value, int16_t n, MessageDisplay& display) {
    if (n < 0 || n > 30) {
        throw wrongRequest("bit number " + std::to_string(n) + " lies outside 0..30");
    }
    int32_t limit = int32_t{1} << n;
    // Only values above 2^n are refused, so 2^n itself passes: value 8 with n 3 gives "0" then
    // bits "1000", that is "01000". A negative value gets a "1" and its two's-complement bits.
    if (value > limit) {
        display.showMessage("Number must be no larger than  " + std::to_string(limit), kAppTitle);
        return "";
    }
    std::string bits = value < 0 ? "1" : "0";
    auto pattern = static_cast<uint32_t>(value);
    for (int bit = n; bit >= 0; --bit) {
        bits.push_back(((pattern >> bit) & 1U) != 0 ? '1' : '0');
    }
    return bits;
}

int32_t hexRoundTrip(int32_t value) {
    return textToLong(hexText(value), 16);
}

}  // namespace pak
