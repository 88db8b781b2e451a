#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

// Bytes set aside for a file, to be copied into it later (OutputFile::writeFrom), kept in a file
// that never has a name, in the folder of the file they are for: nothing of it is ever seen in
// the folder, and it is gone once it is closed or the program ends. Failures throw a FileError
// that names the file the bytes are for; writing out the buffer throws RunCancelled once a
// cancellation has been requested.
class SpoolFile {
  public:
    // Null where the folder's file system has no files without names, or while a MemoryOutput
    // is in force; the caller then makes the file another way.
    static std::unique_ptr<SpoolFile> create(const std::filesystem::path& forFile);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void write(std::string_view bytes);
    uint64_t size() const { return written_ + buffered_; }

  private:
    friend class OutputFile;
    SpoolFile(int fd, std::filesystem::path forFile);
    void flush();

    static constexpr size_t kBufferSize = 256 * 1024;

    int fd_;
    std::filesystem::path forFile_;
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
    uint64_t written_ = 0;
};
