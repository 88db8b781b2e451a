/*
 * Builds a new package in an anonymous memory mapping and fills it in one of two ways: by copying
 * bytes, or by mapping the original file's pages over the image. Mapping is used for a range of
 * the original that covers at least one whole page and sits at the same offset within a page in
 * both files. OriginalBytes opens and maps the original once and checks that it still has the
 * expected length; PackageImage::putOriginal takes it as its source. The image's mapping starts
 * page-aligned, so page offsets within the image equal those of `at`.
 */
#include "pack/PackageImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "util/Errors.h"

namespace pak {

namespace {

// Asks the system for the page size once and caches it in a function-local static.
size_t pageSize() {
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

[[noreturn]] void cannotRead(const std::filesystem::path& path, const std::string& why) {
    throw FileError(FaultPlace{path.string(), {}, {}}, "cannot read the original again: " + why);
}

}  // namespace

OriginalBytes::OriginalBytes(const std::filesystem::path& path, int64_t length) : path_(path) {
    // O_NONBLOCK keeps open from waiting if the path is a FIFO; the S_ISREG test below then
    // rejects anything but a regular file.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        cannotRead(path, std::error_code(errno, std::generic_category()).message());
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != length) {
        ::close(fd_);
        cannotRead(path, "it changed while the new package was made");
    }
    // An empty file is left unmapped, because mmap rejects a zero length; bytes_ then stays empty.
    if (length > 0) {
        mapping_ = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd_, 0);
        if (mapping_ == MAP_FAILED) {
            const int error = errno;
            ::close(fd_);
            cannotRead(path, std::error_code(error, std::generic_category()).message());
        }
        bytes_ = {static_cast<const char*>(mapping_), static_cast<size_t>(length)};
    }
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

// A zero-size image still maps a length of one, because mmap rejects length zero; the destructor
// unmaps the same rounded-up length.
PackageImage::PackageImage(size_t size) : size_(size) {
    // Anonymous pages: those the original's pages replace are never touched.
    void* at = ::mmap(nullptr, std::max<size_t>(size, 1), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char*>(at);
}

PackageImage::~PackageImage() {
    if (data_) {
        ::munmap(data_, std::max<size_t>(size_, 1));
    }
}

// The moved-from image keeps no mapping, so its destructor unmaps nothing.
PackageImage::PackageImage(PackageImage&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

void PackageImage::put(size_t at, std::string_view bytes) {
    std::memcpy(data_ + at, bytes.data(), bytes.size());
}

void PackageImage::putOriginal(size_t at, const OriginalBytes& original, int64_t from,
                               size_t count) {
    // The bounds test compares count with the bytes left after `from` instead of adding from +
    // count, so a huge count cannot wrap around.
    if (from < 0 || static_cast<uint64_t>(from) > original.bytes().size() ||
        count > original.bytes().size() - static_cast<size_t>(from)) {
        throw PakError(FaultPlace{original.path().string(), {}, {}},
                       "the bytes at offset " + std::to_string(from) +
                           " to keep lie beyond the end of the file");
    }
    const std::string_view source = original.bytes().substr(static_cast<size_t>(from), count);
    const size_t page = pageSize();
    const auto start = reinterpret_cast<uintptr_t>(data_ + at);
    // A worked example with 4096-byte pages: start 0x10010, from 0x5010 and count 0x3000 give
    // firstPage 0x11000, endPage 0x13000, head 0xff0 and middle 0x2000. The file is mapped from
    // offset 0x6000, and the 0xff0 head bytes and the 0x10 tail bytes are copied.
    const uintptr_t firstPage = (start + page - 1) / page * page;
    const uintptr_t endPage = (start + count) / page * page;
    const size_t offsetInPage = static_cast<size_t>(from) % page;
    // The file offset for a mapping must be page-aligned where the image page starts, which holds
    // only when both sides share the same offset within a page. A range that spans no whole page,
    // or an original with no file, is copied instead.
    if (original.fd() < 0 || start % page != offsetInPage || endPage <= firstPage) {
        put(at, source);
        return;
    }
    const size_t head = firstPage - start;
    const size_t middle = endPage - firstPage;
    // MAP_FIXED replaces the image's anonymous pages in place. MAP_PRIVATE means later writes to
    // those pages copy them rather than reach the file.
    void* mapped = ::mmap(reinterpret_cast<void*>(firstPage), middle, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_FIXED, original.fd(),
                          static_cast<off_t>(from) + static_cast<off_t>(head));
    if (mapped == MAP_FAILED) {
        // The range may have lost its pages: it gets anonymous ones again, and a copy.
        if (::mmap(reinterpret_cast<void*>(firstPage), middle, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
            throw std::bad_alloc();
        }
        put(at, source);
        return;
    }
    // Only the partial pages at either end of the range are copied.
    put(at, source.substr(0, head));
    put(at + head + middle, source.substr(head + middle));
}

}  // namespace pak
