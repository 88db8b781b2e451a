#pragma once

#include <string_view>

// Writes all of `bytes` to the open file `fd`, carrying on after partial writes and signals.
// Gives 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes);

// Writes all of `first` and then all of `second` to `fd`, in one call where the system takes
// both at once. Gives 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view first, std::string_view second);
