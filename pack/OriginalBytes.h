#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pak {

// The original package's bytes, mapped (or those of a MemoryPackage in force for its path).
class OriginalBytes {
  public:
    // Throws a FileError when the file cannot be opened or is not `length` bytes long any more.
    OriginalBytes(const std::filesystem::path& path, int64_t length);
    ~OriginalBytes();
    OriginalBytes(const OriginalBytes&) = delete;
    OriginalBytes& operator=(const OriginalBytes&) = delete;

    // The bytes [from, from + count); a PakError when they lie beyond the end.
    std::string_view range(int64_t from, size_t count) const;

  private:
    std::filesystem::path path_;
    std::string_view bytes_;
    void* mapping_ = nullptr;
    int fd_ = -1;
};

}  // namespace pak
