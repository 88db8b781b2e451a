#include "util/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Errors.h"

namespace {

constexpr size_t kBufferSize = 256 * 1024;

[[noreturn]] void fail(const std::string& action, const std::filesystem::path& path, int error) {
    throw FileError("Cannot " + action + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path, Mode mode) : path_(path) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= mode == Mode::Replace ? O_TRUNC : O_EXCL;
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        fail("create", path, errno);
    }
    buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        try {
            flush();
        } catch (const FileError&) {
        }
        ::close(fd_);
    }
}

void OutputFile::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
    }
    if (bytes.size() >= kBufferSize) {
        buffer_ = bytes;
        flush();
        return;
    }
    buffer_.append(bytes);
}

void OutputFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

void OutputFile::flush() {
    const char* data = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            buffer_.clear();
            fail("write", path_, errno);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    buffer_.clear();
}

void OutputFile::close() {
    if (fd_ < 0) {
        return;
    }
    int fd = fd_;
    try {
        flush();
    } catch (const FileError&) {
        fd_ = -1;
        ::close(fd);
        throw;
    }
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("write", path_, errno);
    }
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}
