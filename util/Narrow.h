#pragma once

#include <cstdint>
#include <string_view>

#include "util/Errors.h"

namespace pak {

// Stores a value in a signed 16-bit integer; a value outside -32768..32767 throws a
// format-limit error whose message names `what` and carries `place` (for a value read from a
// package: the file, and the structure and offset when the message should name them).
int16_t narrowTo16(int64_t value, std::string_view what, const FaultPlace& place = {});

}  // namespace pak
