#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class MemoryOutput;

// A file written through a buffer. Text lines end with CR LF. Every failure throws a FileError
// naming the file and the cause.
//
// The file is whole or absent: the bytes go to a temporary file beside it (".<name>.<random>.part",
// created without following links), which takes the final name only in close(). A file that is
// not closed, because its writing failed or the run was cancelled, is removed, and whatever the
// final name held before stays as it was. Writing out the buffer throws RunCancelled once a
// cancellation has been requested (util/Cancellation.h). While a MemoryOutput is in force on the
// thread, the file goes into it instead (util/MemoryOutput.h).
//
// An unnamed file (unnamedBeside) holds bytes set aside for another file, to be copied into it
// later (writeFrom); it never has a name, so nothing of it is ever seen in its folder, and it is
// gone once it is discarded or the program ends.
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

    // An unnamed file in the folder of `forFile`, whose failures name `forFile`. Null where the
    // folder's file system has no files without names, or while a MemoryOutput is in force: the
    // caller then makes its file another way. It is never closed, only discarded.
    static std::unique_ptr<OutputFile> unnamedBeside(const std::filesystem::path& forFile);

    const std::filesystem::path& path() const { return path_; }
    // The bytes written so far, buffered or not.
    uint64_t size() const { return (memory_ ? memorySize_ : written_) + buffered_; }

    void write(std::string_view bytes) {
        // Most writes fit into the buffer.
        if (bytes.size() <= bufferSize_ - buffered_) {
            std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
            buffered_ += bytes.size();
            return;
        }
        writeWithFlush(bytes);
    }
    // `text` and CR LF.
    void writeLine(std::string_view text);
    // Bytes formatted elsewhere, in large pieces: a large piece goes out together with what is
    // buffered, in one write and without a copy into the buffer.
    void writeFormatted(std::string_view bytes);

    // The bytes of `aside` (an unnamed file, or one not yet closed) from `offset` on, after what
    // is written; copied by the system where it can, without passing through this process.
    void writeFrom(OutputFile& aside, uint64_t offset = 0);

    // Writes `head` over the first bytes written, for a file that kept room for a head it could
    // only make at the end. There must be at least as many bytes written.
    void writeAtStart(std::string_view head);

    // For text formatted in place: room for `size` bytes (at most 4 KiB) at the end of what is
    // buffered. The caller writes into it and hands the end of what it wrote to commit(); only
    // committed bytes are written to the file.
    char* room(size_t size) {
        if (size > bufferSize_ - buffered_) {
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
    // In memory, bytes are only counted: the buffer need only hold what room() promises.
    static constexpr size_t kMemoryBufferSize = 4 * 1024;

    // An unnamed file, open on `fd`.
    OutputFile(const std::filesystem::path& forFile, int fd);

    void writeWithFlush(std::string_view bytes);
    // Copies `size` bytes of the open file `from`, from `offset` on, through a buffer.
    void copyThroughBuffer(int from, int64_t offset, uint64_t size);
    void flush();
    void writeOut(std::string_view bytes);

    // Gives the temporary file the final name.
    bool claimFinalName();

    std::filesystem::path path_;
    std::filesystem::path tempPath_;
    Mode mode_;
    int fd_ = -1;
    bool unnamed_ = false;
    uint64_t written_ = 0;  // to fd_
    MemoryOutput* memory_ = nullptr;
    uint64_t memorySize_ = 0;
    bool memoryOpen_ = false;
    size_t bufferSize_ = kBufferSize;
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
};
