#pragma once

#include <filesystem>
#include <iterator>

namespace pak {

// The number of files this process has open.
inline long openFileCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

}  // namespace pak
