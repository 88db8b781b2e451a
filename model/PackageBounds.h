#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

class PakReader;

// True when `size` bytes from `offset` lie inside the package.
bool liesInPackage(const PakReader& pak, int64_t offset, int64_t size);

// Throws for a structure that liesInPackage() refuses: an offset before the start of the file
// and bytes past the end of the package each give a damaged-package error. Both messages
// name the file, the structure (`what`), the offset and the size.
[[noreturn]] void throwOutsidePackage(const PakReader& pak, int64_t offset, int64_t size,
                                      std::string_view what);

// Tests a structure that a package's own offsets and counts locate before anything of it is
// read, allocated or copied; `what` names the structure for the message.
inline void requireInPackage(const PakReader& pak, int64_t offset, int64_t size,
                             std::string_view what) {
    if (!liesInPackage(pak, offset, size)) {
        throwOutsidePackage(pak, offset, size, what);
    }
}

// The same, with the name made by `describe()` only when the test fails: most structures pass,
// and their names would cost more than the test.
template <std::invocable Describe>
void requireInPackage(const PakReader& pak, int64_t offset, int64_t size, Describe describe) {
    if (!liesInPackage(pak, offset, size)) {
        throwOutsidePackage(pak, offset, size, std::string(describe()));
    }
}

// Tests that `count` records of `recordSize` bytes from `start` lie inside the package; the
// message names "the <count> <records> of <owner>". A count of 0 or less holds nothing to test;
// one that no package could hold still gets a size that fails the test.
void requireRecordsInPackage(const PakReader& pak, int64_t start, int64_t count, int recordSize,
                             const char* records, std::string_view owner);

}  // namespace pak
