#pragma once

// The new package's bytes in one piece of memory, made without copying what it keeps of the
// original where that can be helped: a kept range whose place in the new package lies at the
// same offset within a page as in the original has the original file's pages mapped in (the
// system's page cache, read only when they are written out); only the bytes at its ends, new
// structures and ranges that moved by other amounts are copied.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pak {

// The original package's bytes, mapped.
class OriginalBytes {
  public:
    // Throws a FileError when the file cannot be opened or is not `length` bytes long any more.
    OriginalBytes(const std::filesystem::path& path, int64_t length);
    ~OriginalBytes();
    OriginalBytes(const OriginalBytes&) = delete;
    OriginalBytes& operator=(const OriginalBytes&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string_view bytes() const { return bytes_; }
    int fd() const { return fd_; }  // -1 for bytes in memory

  private:
    std::filesystem::path path_;
    std::string_view bytes_;
    void* mapping_ = nullptr;
    int fd_ = -1;
};

class PackageImage {
  public:
    explicit PackageImage(size_t size);
    ~PackageImage();
    PackageImage(PackageImage&& other) noexcept;
    PackageImage& operator=(PackageImage&&) = delete;
    PackageImage(const PackageImage&) = delete;
    PackageImage& operator=(const PackageImage&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // Puts `bytes` at `at`.
    void put(size_t at, std::string_view bytes);
    // Puts the original's bytes [from, from + count) at `at`, mapped where the pages allow.
    // Throws a PakError when they lie beyond the original's end.
    void putOriginal(size_t at, const OriginalBytes& original, int64_t from, size_t count);

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace pak
