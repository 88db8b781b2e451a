/*
 * Writes a file through a buffer into a temporary file that is hidden and randomly named, created
 * exclusively beside the final path. close() flushes, closes and renames it to its final name,
 * replacing or not by mode, and any failure or an unclosed file removes the temporary file. Every
 * write to disk first checks for cancellation. A set-aside file is only read back by writeFrom and
 * never takes a name.
 */
#include "util/OutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/WriteAll.h"

namespace pak {

namespace {

// Keeps the temporary name within the 255 bytes a file name may have.
constexpr size_t kNamePartMax = 200;
// How many random names are tried when one already exists.
constexpr int kTempNameTries = 16;

[[noreturn]] void fail(const std::string& action, const std::filesystem::path& path, int error) {
    throw fileError("Cannot " + action + " " + path.string() + ": " + std::strerror(error));
}

std::filesystem::path tempNameFor(const std::filesystem::path& path) {
    // One generator per thread, seeded once, so threads share no state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    // Sixteen hex digits plus the terminating null fill the 17 bytes.
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::string name =
        "." + path.filename().string().substr(0, kNamePartMax) + "." + suffix + ".part";
    return path.parent_path() / name;
}

// Moves `from` to `to` unless `to` exists; gives 0, or the errno (EEXIST when `to` exists).
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // EINVAL or ENOSYS means the file system or kernel lacks the no-replace rename; any other
    // error, EEXIST among them, is final.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that rename: a hard link claims the name without replacing either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path, Mode mode)
    : path_(path), mode_(mode), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    // Only EEXIST leads to another random name, and after kTempNameTries (16) attempts even that
    // fails.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        tempPath_ = tempNameFor(path);
        fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 && (errno != EEXIST || attempt + 1 == kTempNameTries)) {
            fail("create", path, errno);
        }
    }
}

std::unique_ptr<OutputFile> OutputFile::setAsideFor(const std::filesystem::path& forFile) {
    auto aside = std::make_unique<OutputFile>(forFile, Mode::Replace);
    aside->setAside_ = true;
    return aside;
}

OutputFile::~OutputFile() {
    discard();
}

// Reached when the bytes do not fit in the buffer; flushing first keeps them after what was
// buffered.
void OutputFile::writeWithFlush(std::string_view bytes) {
    flush();
    if (bytes.size() >= kBufferSize) {
        writeOut(bytes);
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    buffered_ = bytes.size();
}

void OutputFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

void OutputFile::writeFrom(OutputFile& aside) {
    aside.flush();
    flush();
    // pread at offset 0 reads aside from its start without moving its file offset; after its
    // flush, its size is all on disk.
    copyThroughBuffer(aside.fd_, 0, aside.size());
}

void OutputFile::copyThroughBuffer(int from, int64_t offset, uint64_t size) {
    std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kBufferSize);
    while (size > 0) {
        throwIfCancelled();
        size_t want = static_cast<size_t>(std::min<uint64_t>(size, kBufferSize));
        ssize_t got = ::pread(from, piece.get(), want, offset);
        // A read that returns nothing before size bytes are copied means the file is shorter than
        // expected, reported as EIO.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            fail("write", path_, got < 0 ? errno : EIO);
        }
        if (int error = writeAll(fd_, std::string_view(piece.get(), static_cast<size_t>(got)));
            error != 0) {
            fail("write", path_, error);
        }
        offset += got;
        size -= static_cast<uint64_t>(got);
        written_ += static_cast<uint64_t>(got);
    }
}

void OutputFile::flush() {
    // Clearing the buffer before writing means a failed write is not retried by close().
    size_t size = buffered_;
    // A failed write leaves nothing buffered, so that closing does not write it again.
    buffered_ = 0;
    writeOut(std::string_view(buffer_.get(), size));
}

void OutputFile::writeOut(std::string_view bytes) {
    throwIfCancelled();
    if (int error = writeAll(fd_, bytes); error != 0) {
        fail("write", path_, error);
    }
    written_ += bytes.size();
}

// fd_ is cleared before ::close, so a failing close is not closed again by discard, which then
// only unlinks the temporary file.
bool OutputFile::close() {
    if (setAside_) {
        discard();  // it has no name to take
        return false;
    }
    if (fd_ < 0) {
        return false;  // closed or discarded before
    }
    flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int error = errno;
        discard();
        fail("write", path_, error);
    }
    return claimFinalName();
}

bool OutputFile::claimFinalName() {
    if (mode_ == Mode::Replace) {
        // rename replaces whatever has the final name in one step, without writing through a link.
        if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
            int error = errno;
            discard();
            fail("create", path_, error);
        }
    } else if (int error = renameWithoutReplacing(tempPath_, path_); error != 0) {
        discard();
        if (error == EEXIST) {
            return false;
        }
        fail("create", path_, error);
    }
    // Cleared so the destructor's discard does not unlink the temporary name again.
    tempPath_.clear();
    return true;
}

// Safe to call repeatedly: each step runs only while its descriptor or name is held.
void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffered_ = 0;
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace pak
