#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace pak {

// A package held in memory instead of a file, for the export fuzzer: while a MemoryPackage
// lives, every PakReader that its thread opens on its path reads its bytes, and the file system
// is not asked. The bytes must outlive it.
class MemoryPackage {
  public:
    MemoryPackage(std::filesystem::path path, std::string_view bytes);
    ~MemoryPackage();
    MemoryPackage(const MemoryPackage&) = delete;
    MemoryPackage& operator=(const MemoryPackage&) = delete;

    // The bytes of `path` while a MemoryPackage for it is in force on this thread.
    static std::optional<std::string_view> bytesOf(const std::filesystem::path& path);

  private:
    std::filesystem::path path_;
    std::string_view bytes_;
    MemoryPackage* outer_;
};

}  // namespace pak
