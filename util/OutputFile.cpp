#include "util/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Errors.h"

namespace {

[[noreturn]] void fail(const std::string& action, const std::filesystem::path& path, int error) {
    throw FileError("Cannot " + action + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path, Mode mode)
    : path_(path), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= mode == Mode::Replace ? O_TRUNC : O_EXCL;
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        fail("create", path, errno);
    }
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

void OutputFile::writeWithFlush(std::string_view bytes) {
    flush();
    if (bytes.size() >= kBufferSize) {
        writeOut(bytes);
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    buffered_ = bytes.size();
}

void OutputFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

void OutputFile::flush() {
    size_t size = buffered_;
    // A failed write leaves nothing buffered, so that closing does not write it again.
    buffered_ = 0;
    writeOut(std::string_view(buffer_.get(), size));
}

void OutputFile::writeOut(std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            fail("write", path_, errno);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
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
    buffered_ = 0;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}
