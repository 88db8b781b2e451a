#pragma once

#include <string_view>

namespace pak {

// Writes all of `bytes` to the open file `fd`, carrying on after partial writes and signals.
// Gives 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes);

}  // namespace pak
