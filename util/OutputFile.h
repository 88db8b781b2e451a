#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// A file written through a buffer. Text lines end with CR LF. Every failure throws a FileError
// naming the file and the cause.
class OutputFile {
  public:
    enum class Mode {
        Replace,    // created anew, or emptied when it exists
        CreateNew,  // created; an existing file (or link) of that name is never touched
    };

    OutputFile(const std::filesystem::path& path, Mode mode);
    // Closes the file; a failure here goes unreported, so callers that care call close().
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(std::string_view bytes) {
        // Most writes fit into the buffer.
        if (bytes.size() <= kBufferSize - buffered_) {
            std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
            buffered_ += bytes.size();
            return;
        }
        writeWithFlush(bytes);
    }
    // `text` and CR LF.
    void writeLine(std::string_view text);

    // For text formatted in place: room for `size` bytes (at most 64 KiB) at the end of what is
    // buffered. The caller writes into it and hands the end of what it wrote to commit(); only
    // committed bytes are written to the file.
    char* room(size_t size) {
        if (size > kBufferSize - buffered_) {
            flush();
        }
        return buffer_.get() + buffered_;
    }
    void commit(const char* end) { buffered_ = static_cast<size_t>(end - buffer_.get()); }
    // Writes what is buffered and closes the file.
    void close();
    // Closes the file and removes it, for a file that could not be written whole.
    void discard();

  private:
    static constexpr size_t kBufferSize = 256 * 1024;

    void writeWithFlush(std::string_view bytes);
    void flush();
    void writeOut(std::string_view bytes);

    std::filesystem::path path_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
};
