/*
 * Keeps the original package's bytes readable while the new package is written, so kept ranges can
 * be copied from it. The bytes come from a MemoryPackage registered for the path when there is
 * one, otherwise from a private read-only mapping of the file. The constructor refuses a file that
 * is no longer a regular file of the expected length, range bounds-checks each request, and the
 * destructor unmaps and closes.
 */
#include "pack/OriginalBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "model/MemoryPackage.h"
#include "util/Errors.h"

namespace pak {

namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& path, const std::string& why) {
    throw FileError(FaultPlace{path.string(), {}, {}}, "cannot read the original again: " + why);
}

}  // namespace

OriginalBytes::OriginalBytes(const std::filesystem::path& path, int64_t length) : path_(path) {
    if (const std::optional<std::string_view> memory = MemoryPackage::bytesOf(path)) {
        bytes_ = *memory;
    } else {
        // O_NONBLOCK keeps the open from waiting on something like a FIFO; fstat below then
        // refuses anything not a regular file.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            cannotRead(path, std::error_code(errno, std::generic_category()).message());
        }
        struct stat status {};
        if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != length) {
            ::close(fd_);
            cannotRead(path, "it changed while the new package was made");
        }
        // A zero-length file is not mapped, as mmap refuses length 0; bytes_ stays empty and
        // matches the length check.
        if (length > 0) {
            mapping_ = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd_, 0);
            if (mapping_ == MAP_FAILED) {
                // errno is saved before close can overwrite it.
                const int error = errno;
                ::close(fd_);
                cannotRead(path, std::error_code(error, std::generic_category()).message());
            }
            bytes_ = {static_cast<const char*>(mapping_), static_cast<size_t>(length)};
        }
    }
    // This is the length check for bytes taken from a MemoryPackage.
    if (static_cast<int64_t>(bytes_.size()) != length) {
        cannotRead(path, "it changed while the new package was made");
    }
}

OriginalBytes::~OriginalBytes() {
    if (mapping_) {
        ::munmap(mapping_, bytes_.size());
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string_view OriginalBytes::range(int64_t from, size_t count) const {
    // The count is compared with the bytes left after `from` instead of computing from + count, so
    // large values cannot overflow; from equal to the size with count 0 gives an empty view.
    if (from < 0 || static_cast<uint64_t>(from) > bytes_.size() ||
        count > bytes_.size() - static_cast<size_t>(from)) {
        throw PakError(FaultPlace{path_.string(), {}, {}},
                       "the bytes at offset " + std::to_string(from) +
                           " to keep lie beyond the end of the file");
    }
    return bytes_.substr(static_cast<size_t>(from), count);
}

}  // namespace pak
