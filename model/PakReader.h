#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pak {

// The open package, read as raw little-endian bytes at a settable position. Reads go through
// a buffer, so reading a field costs no system call. Bytes past the end of the file read as
// zeros and are remembered; in strict mode such a read throws a damaged-package error instead.
class PakReader {
  public:
    // Throws a file error naming the file and the cause when it cannot be opened.
    explicit PakReader(const std::filesystem::path& path);
    // Reads `bytes`, which must outlive the reader; `path` only names the package in messages.
    PakReader(std::filesystem::path path, std::string_view bytes);
    ~PakReader();
    PakReader(const PakReader&) = delete;
    PakReader& operator=(const PakReader&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int64_t length() const { return length_; }
    int64_t position() const { return position_; }
    // A position before the start of the file throws a damaged-package error.
    void setPosition(int64_t offset);
    void skip(int64_t count) { setPosition(position_ + count); }

    int32_t readInt32();
    int16_t readInt16();
    uint8_t readByte();
    float readFloat();
    // n bytes as n 8-bit characters.
    std::string readChars(size_t n);
    void readBytes(char* destination, size_t n) {
        // Most reads find all their bytes in the buffer.
        int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer >= 0 && static_cast<size_t>(inBuffer) + n <= bufferSize_) {
            std::memcpy(destination, buffer_.data() + inBuffer, n);
            position_ += static_cast<int64_t>(n);
            return;
        }
        readBytesWithRefill(destination, n);
    }

    bool readPastEnd() const { return readPastEnd_; }
    void setStrict(bool strict) { strict_ = strict; }

  private:
    void fillBuffer();
    void readBytesWithRefill(char* destination, size_t n);

    std::filesystem::path path_;
    int fd_ = -1;
    std::optional<std::string_view> memory_;  // the bytes read instead of fd_
    int64_t length_ = 0;
    int64_t position_ = 0;
    std::vector<char> buffer_;
    int64_t bufferStart_ = 0;
    size_t bufferSize_ = 0;
    bool readPastEnd_ = false;
    bool strict_ = false;
};

// A package as a run takes it: the file at `path`, or `bytes` held in memory, which `path` only
// names in messages.
struct PackageSource {
    PackageSource() = default;
    PackageSource(std::string path) : path(std::move(path)) {}
    PackageSource(std::string path, std::string_view bytes) : path(std::move(path)), bytes(bytes) {}

    std::string path;
    std::optional<std::string_view> bytes;
};

// A reader of `package`, from its bytes or its file.
PakReader openPackage(const PackageSource& package);

}  // namespace pak
