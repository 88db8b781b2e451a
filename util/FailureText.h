#pragma once

#include <exception>
#include <new>
#include <string>

namespace pak {

// What the user is told of a failure outside the program's own checks: "out of memory", or the
// failure's own text.
inline std::string failureText(const std::exception& failure) {
    return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "out of memory"
                                                                    : failure.what();
}

}  // namespace pak
