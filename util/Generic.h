#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

// Conversions between numbers, digit text and bytes. A hex text is upper case without leading
// zeros ("0" for zero); a negative value gives the eight digits of its two's complement.

// Reads `text` as digits of `base` (letters A..Z are 10..35, either case; every other character
// takes a place with value 0; one leading "-" negates). Empty text gives 0. A result outside the
// signed 32-bit range throws a format-limit error.
int32_t textToLong(std::string_view text, int16_t base);

std::string hexText(int32_t value);

// The hex text made even, its digit pairs reversed; when the lowest byte is zero, the text
// without its last pair instead. An object list's entry count is decoded by it
// (decodeEntryCount).
std::string swapHex(int32_t value);

// The digit pairs of `hexText`, padded in front to 2n digits (then to an even count), as bytes.
std::string hexToChars(std::string_view hexText, int16_t n);

// The digit pairs of `digits` (an even count) in reverse order.
std::string reversedDigitPairs(std::string_view digits);

// `hexText` padded in front with zeros to 2n digits, then to an even count. Text that is not hex
// throws a wrong-request error, and so does a negative `n`.
std::string paddedHexDigits(std::string_view hexText, int16_t n);

}  // namespace pak
