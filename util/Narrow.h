#pragma once

#include <cstdint>
#include <string_view>

// Stores a value in a signed 16-bit integer; a value outside -32768..32767 throws an
// OverflowError whose message names `what`.
int16_t narrowTo16(int64_t value, std::string_view what);
