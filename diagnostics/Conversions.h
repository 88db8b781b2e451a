#pragma once

// Conversions between numbers, digit text and bits that no program calls, kept beside the
// conversions of util/Generic that the package reading uses.

#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

class MessageDisplay;

// The digits of `value` in `base` (2..36), "-" before a negative value.
std::string longToText(int32_t value, int16_t base);

// The hex text made even, its digit pairs reversed.
std::string reverseHex(int32_t value);

// `hexText` padded as hexToChars pads it, its digit pairs reversed.
std::string padReverseHex(std::string_view hexText, int16_t n);

// A sign bit then bits n..0 of `value`. A value above 2^n shows a message through `display`
// and gives the empty text.
std::string longToBinary(int32_t value, int16_t n, MessageDisplay& display);

// textToLong of the value's hex text, base 16.
int32_t hexRoundTrip(int32_t value);

}  // namespace pak
