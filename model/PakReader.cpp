/*
 * Implements PakReader over either a file descriptor or a caller-owned byte view, both read
 * through one buffer that fillBuffer refills from the current position. The inline readBytes
 * copies straight from the buffer when the whole request is there. Otherwise readBytesWithRefill
 * checks the end of the package, refills as needed and zero-fills past the end, throwing instead
 * in strict mode. The typed readers all decode little-endian bytes taken through readBytes.
 */
#include "model/PakReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "util/Errors.h"
#include "util/LittleEndian.h"

namespace pak {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// A small package needs no more buffer than its own size (and at least a header's worth).
size_t bufferSizeFor(int64_t length) {
    // A 200-byte package gets a 4096-byte buffer, a 20000-byte one 20000 bytes, and anything over
    // 64 KiB gets 64 KiB.
    return static_cast<size_t>(std::clamp<int64_t>(length, 4096, kBufferSize));
}

}  // namespace

PakReader::PakReader(const std::filesystem::path& path) : path_(path) {
    // Without blocking: opening a FIFO for reading would wait for a writer. Anything but a
    // regular file is refused below; for one, the flag changes nothing.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        throw fileError("Cannot open " + path.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // errno is saved before close, which may overwrite it.
        int error = errno;
        ::close(fd_);
        throw fileError("Cannot open " + path.string() + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw fileError("Cannot open " + path.string() + ": not a regular file");
    }
    // The length is taken once at open; a file that shrinks later is noticed when a refill comes
    // back empty.
    length_ = info.st_size;
    buffer_.resize(bufferSizeFor(length_));
}

PakReader::PakReader(std::filesystem::path path, std::string_view bytes)
    : path_(std::move(path)),
      memory_(bytes),
      length_(static_cast<int64_t>(bytes.size())),
      buffer_(bufferSizeFor(length_)) {}

PakReader openPackage(const PackageSource& package) {
    if (package.bytes) {
        return PakReader(package.path, *package.bytes);
    }
    return PakReader(package.path);
}

PakReader::~PakReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PakReader::setPosition(int64_t offset) {
    if (offset < 0) {
        throw damaged(
            FaultPlace{path_.string(), "", {}},
            "read position " + std::to_string(offset) + " lies before the start of the file");
    }
    // A position past the end is allowed; reads there give zeros, or a damaged error in strict
    // mode.
    position_ = offset;
}

void PakReader::fillBuffer() {
    bufferStart_ = position_;
    bufferSize_ = 0;
    if (memory_) {
        // At or past the end of the bytes the buffer stays empty, which the refill loop treats as
        // a shrunken package.
        if (position_ < length_) {
            bufferSize_ =
                std::min<size_t>(buffer_.size(), static_cast<size_t>(length_ - position_));
            std::memcpy(buffer_.data(), memory_->data() + position_, bufferSize_);
        }
        return;
    }
    // pread reads at an explicit offset, so only position_ decides where; short reads are added up
    // until the buffer is full or the file ends, and EINTR retries.
    while (bufferSize_ < buffer_.size()) {
        ssize_t got = ::pread(fd_, buffer_.data() + bufferSize_, buffer_.size() - bufferSize_,
                              bufferStart_ + static_cast<int64_t>(bufferSize_));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw fileError("Cannot read " + path_.string() + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        bufferSize_ += static_cast<size_t>(got);
    }
}

void PakReader::readBytesWithRefill(char* destination, size_t n) {
    // The end check runs once before copying: with length 100, position 98 and n 4, two real bytes
    // are copied and then two zeros are written.
    if (position_ + static_cast<int64_t>(n) > length_) {
        if (strict_) {
            throw damaged(FaultPlace{path_.string(), "", {}},
                          std::to_string(n) + " bytes at offset " + std::to_string(position_) +
                              " run past the end of the package (" + std::to_string(length_) +
                              " bytes)");
        }
        readPastEnd_ = true;
    }
    while (n > 0) {
        if (position_ >= length_) {
            std::memset(destination, 0, n);
            position_ += static_cast<int64_t>(n);
            return;
        }
        int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(bufferSize_);
        // A refill happens only when the position is outside the buffered window, such as after a
        // partial copy reaches bufferEnd.
        if (position_ < bufferStart_ || position_ >= bufferEnd) {
            fillBuffer();
            bufferEnd = bufferStart_ + static_cast<int64_t>(bufferSize_);
            if (bufferSize_ == 0) {
                // The file shrank since it was opened: in strict mode that is a damaged read,
                // otherwise what is gone reads as zeros.
                if (strict_) {
                    throw damaged(FaultPlace{path_.string(), "", {}},
                                  "the package shrank while it was read: " + std::to_string(n) +
                                      " bytes at offset " + std::to_string(position_) +
                                      " are gone (it had " + std::to_string(length_) +
                                      " bytes when opened)");
                }
                // Lowering length_ to the position makes the next pass zero-fill the rest, and
                // later reads see the shorter package.
                length_ = position_;
                continue;
            }
        }
        size_t take = std::min<size_t>(n, static_cast<size_t>(bufferEnd - position_));
        std::memcpy(destination, buffer_.data() + (position_ - bufferStart_), take);
        destination += take;
        position_ += static_cast<int64_t>(take);
        n -= take;
    }
}

int32_t PakReader::readInt32() {
    unsigned char bytes[4];
    readBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
    return int32FromLittleEndian(bytes);
}

int16_t PakReader::readInt16() {
    unsigned char bytes[2];
    readBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
    return int16FromLittleEndian(bytes);
}

uint8_t PakReader::readByte() {
    char byte;
    readBytes(&byte, 1);
    return static_cast<uint8_t>(byte);
}

float PakReader::readFloat() {
    auto bits = static_cast<uint32_t>(readInt32());
    float value;
    // memcpy takes the 32 bits as a float without breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string PakReader::readChars(size_t n) {
    std::string text(n, '\0');
    readBytes(text.data(), n);
    return text;
}

}  // namespace pak
