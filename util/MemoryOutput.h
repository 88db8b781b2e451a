#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

namespace pak {

// Output files kept in memory instead of the file system, for the export fuzzer: while a
// MemoryOutput lives, every OutputFile that its thread opens goes into it, and only the names
// and sizes of the files that took their names are kept. The folders a run makes are still made
// on disk.
class MemoryOutput {
  public:
    MemoryOutput();
    ~MemoryOutput();
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    // The one in force on this thread, or null.
    static MemoryOutput* current();

    // The files written whole, by path, with their sizes.
    const std::map<std::filesystem::path, uint64_t>& files() const { return files_; }

    // Gives `path` to a file of `size` bytes: a replacing file always takes it, a new file only
    // when no file has it (false otherwise).
    bool claim(const std::filesystem::path& path, uint64_t size, bool replace);

  private:
    std::map<std::filesystem::path, uint64_t> files_;
    MemoryOutput* outer_;
};

}  // namespace pak
