/*
 * Keeps bytes for a later file in an unnamed file in that file's folder, through a 256 KiB buffer:
 * small writes gather in it, and a larger write flushes it first, so the bytes keep their order.
 */
#include "util/SpoolFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/MemoryOutput.h"
#include "util/WriteAll.h"

std::unique_ptr<SpoolFile> SpoolFile::create(const std::filesystem::path& forFile) {
    if (MemoryOutput::current()) {
        return nullptr;
    }
    std::filesystem::path folder = forFile.parent_path();
    // A bare file name has no parent, so the unnamed file goes in the current folder.
    if (folder.empty()) {
        folder = ".";
    }
    // O_TMPFILE gives a file with no directory entry, open to the owner only; where the file
    // system lacks it, open fails and the caller gets null.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<SpoolFile>(new SpoolFile(fd, forFile));
}

SpoolFile::SpoolFile(int fd, std::filesystem::path forFile)
    : fd_(fd),
      forFile_(std::move(forFile)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

SpoolFile::~SpoolFile() {
    ::close(fd_);
}

void SpoolFile::write(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - buffered_) {
        std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
        buffered_ += bytes.size();
        return;
    }
    flush();
    if (bytes.size() >= kBufferSize) {
        throwIfCancelled();
        if (int error = writeAll(fd_, bytes); error != 0) {
            throw FileError("Cannot write " + forFile_.string() + ": " + std::strerror(error));
        }
        written_ += bytes.size();
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    buffered_ = bytes.size();
}

void SpoolFile::flush() {
    throwIfCancelled();
    size_t size = buffered_;
    // Cleared before the write, so bytes of a failed write are neither buffered again nor counted
    // in written_.
    buffered_ = 0;
    if (int error = writeAll(fd_, std::string_view(buffer_.get(), size)); error != 0) {
        throw FileError("Cannot write " + forFile_.string() + ": " + std::strerror(error));
    }
    written_ += size;
}
