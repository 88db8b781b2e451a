#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pak {

// A file written through a buffer. Text lines end with CR LF. Every failure throws a file error
// naming the file and the cause.
//
// The file is whole or absent: the bytes go to a temporary file beside it (".<name>.<random>.part",
// created without following links), which takes the final name only in close(). A file that is
// not closed, because its writing failed or the run was cancelled, is removed, and whatever the
// final name held before stays as it was. Writing out the buffer throws runCancelled() once a
// cancellation has been requested (util/Cancellation.h).
//
// A file set aside (setAsideFor) holds bytes for another file, to be copied into it later
// (writeFrom); it never takes a name of its own.
class OutputFile {
  public:
    enum class Mode {
        // Takes the final name by rename: an old file, or a link, of that name is replaced,
        // never written through.
        Replace,
        // Takes the final name only while nothing has it: an existing file (or link) of that
        // name is never touched, and close() gives false.
        CreateNew,
    };

    OutputFile(const std::filesystem::path& path, Mode mode);
    // Removes the temporary file of a file that was not closed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // A hidden temporary file beside `forFile`, as any OutputFile writes first, for bytes to be
    // copied into it; its failures name `forFile`. It never takes a name: close() discards it,
    // as its destructor does.
    static std::unique_ptr<OutputFile> setAsideFor(const std::filesystem::path& forFile);

    const std::filesystem::path& path() const { return path_; }
    // The bytes written so far, buffered or not.
    uint64_t size() const { return written_ + buffered_; }

    // A piece at least as large as the buffer goes out at once, without a copy into it.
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

    // The bytes of `aside` (set aside, or a file not yet closed) after what is written.
    void writeFrom(OutputFile& aside);

    // For text formatted in place: room for `size` bytes (at most 4 KiB) at the end of what is
    // buffered. The caller writes into it and hands the end of what it wrote to commit(); only
    // committed bytes are written to the file.
    char* room(size_t size) {
        if (size > kBufferSize - buffered_) {
            flush();
        }
        return buffer_.get() + buffered_;
    }
    void commit(const char* end) { buffered_ = static_cast<size_t>(end - buffer_.get()); }
    // Writes what is buffered, closes the file and gives it its final name. True when it has it;
    // false when a CreateNew file found the name taken, in which case nothing of it is left.
    bool close();
    // Closes the file and removes it, for a file that could not be written whole.
    void discard();

  private:
    static constexpr size_t kBufferSize = 256 * 1024;

    void writeWithFlush(std::string_view bytes);
    // Copies `size` bytes of the open file `from`, from `offset` on, through a buffer.
    void copyThroughBuffer(int from, int64_t offset, uint64_t size);
    void flush();
    void writeOut(std::string_view bytes);

    bool claimFinalName();

    std::filesystem::path path_;
    std::filesystem::path tempPath_;
    Mode mode_;
    int fd_ = -1;
    bool setAside_ = false;
    uint64_t written_ = 0;  // to fd_
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
};

}  // namespace pak
