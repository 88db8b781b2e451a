/*
 * Checks that a byte range named by a package's own offsets lies inside the package, and raises a
 * damaged-package error naming the structure when it does not. liesInPackage is the test and
 * throwOutsidePackage builds the message. requireRecordsInPackage turns a record count into a byte
 * size before handing it to the lazy requireInPackage.
 */
#include "model/PackageBounds.h"

#include <limits>
#include <string>

#include "model/PakReader.h"
#include "util/Errors.h"

namespace pak {

bool liesInPackage(const PakReader& pak, int64_t offset, int64_t size) {
    // Subtracting instead of adding offset + size keeps a huge size from overflowing: offset 10
    // and size INT64_MAX in a 100-byte package compare INT64_MAX <= 90 and fail.
    return offset >= 0 && size >= 0 && offset <= pak.length() && size <= pak.length() - offset;
}

void throwOutsidePackage(const PakReader& pak, int64_t offset, int64_t size,
                         std::string_view what) {
    // A negative size with an offset of 0 or more falls through to the past-the-end message.
    if (offset < 0) {
        throw damaged(FaultPlace{pak.path().string(), std::string(what), {}},
                      "offset " + std::to_string(offset) + " lies before the start of the file");
    }
    throw damaged(FaultPlace{pak.path().string(), std::string(what), {}},
                  std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                      " run past the end of the package (" + std::to_string(pak.length()) +
                      " bytes)");
}

void requireRecordsInPackage(const PakReader& pak, int64_t start, int64_t count, int recordSize,
                             const char* records, std::string_view owner) {
    if (count <= 0) {
        return;
    }
    // The product is clamped rather than overflowing: count 2^62 with recordSize 44 exceeds max /
    // 44, so the size becomes INT64_MAX, which liesInPackage always refuses.
    const int64_t size = count <= std::numeric_limits<int64_t>::max() / recordSize
                             ? count * recordSize
                             : std::numeric_limits<int64_t>::max();
    requireInPackage(pak, start, size, [&] {
        return "the " + std::to_string(count) + " " + records + " of " + std::string(owner);
    });
}

}  // namespace pak
