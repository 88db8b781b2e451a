#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace pak {

class FormatAhead;
class OutputFile;

// Where a job of FormatAhead puts its bytes: text formatted in place, as into an OutputFile,
// handed on in pieces of at most 256 KiB and cut into sections that the writing side takes one
// at a time.
//
// A job on the second thread formats into a small buffer of its own, which stays in this
// processor's cache, and moves it into the chunk in streaming copies: the chunk's memory, last
// read by the writing thread, is then never fetched back into this one's cache line by line.
class ChunkWriter {
  public:
    static constexpr size_t kChunkSize = 256 * 1024;
    // The chunks of jobs run on the giving thread, which write little.
    static constexpr size_t kSmallChunkSize = 16 * 1024;
    static constexpr size_t kMaxRoom = 4 * 1024;
    static constexpr size_t kStagingSize = 16 * 1024;

    // Room for `size` bytes (at most kMaxRoom) after what is written; commit() takes the end of
    // what the caller wrote into it.
    char* room(size_t size) {
        if (size > limit_ - used_) {
            makeRoom();
        }
        return area_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<size_t>(end - area_); }
    void write(std::string_view bytes);
    // Ends the section: the writing side's next takeSection gets everything since the last one.
    void endSection() { handOn(true); }

  private:
    friend class FormatAhead;
    ChunkWriter(FormatAhead& owner, size_t capacity);

    // Makes room after what is written: hands on the full chunk and takes a fresh one, or, when
    // staging, moves what is staged into the chunk and starts the staging buffer anew.
    void makeRoom();
    void handOn(bool endsSection);
    // Moves what is staged into the chunk, handing on each full one that more bytes follow.
    void moveStaged();
    // Hands on the chunk (filled_ bytes of data_, which may be null) and forgets it.
    void handOnChunk(bool endsSection);
    bool holdsBytes() const { return used_ > 0 || filled_ > 0; }

    FormatAhead& owner_;
    size_t capacity_;
    std::unique_ptr<char[]> data_;     // null until something is written after a hand-on
    std::unique_ptr<char[]> staging_;  // only for the chunks of the second thread
    char* area_ = nullptr;             // where text is written: data_, or staging_
    size_t used_ = 0;                  // of area_
    size_t limit_ = 0;                 // of area_: its size while there is one
    size_t filled_ = 0;                // of data_, when staging; set at the hand-on otherwise
};

// Formats ahead of the writing: jobs run one after another, in the order given, on a second
// thread, while the thread that gave them writes out (and shows) what the earlier jobs made.
// What the jobs write waits in a queue of bounded size: a job that is far ahead waits for the
// writer, so memory stays small whatever the jobs write.
//
// Jobs whose output is small run at once on the giving thread, with no second thread, as long as
// no large job has come before them: a run of small exports costs no thread at all.
//
// A job that throws ends the pipeline: the sections it completed come out, then the section
// being taken rethrows its exception. Destroying the FormatAhead stops a job at its next hand-on
// and drops the jobs not yet run.
class FormatAhead {
  public:
    using Job = std::function<void(ChunkWriter&)>;
    // Jobs expected to write less than this run on the giving thread.
    static constexpr size_t kSmallJobBytes = 256 * 1024;

    FormatAhead() = default;
    ~FormatAhead();
    FormatAhead(const FormatAhead&) = delete;
    FormatAhead& operator=(const FormatAhead&) = delete;

    // Queues `job`; `expectedBytes` is a bound of what it writes (or an estimate).
    void submit(Job job, size_t expectedBytes);

    // Writes the next section to `file`, waiting for it while it is being formatted.
    void writeSectionTo(OutputFile& file);

  private:
    friend class ChunkWriter;

    struct Chunk {
        std::unique_ptr<char[]> data;
        size_t capacity = 0;
        size_t size = 0;
        bool endsSection = false;
        std::exception_ptr failure;  // set on the last entry of a job that threw
    };
    // Thrown into a job that is stopped.
    struct Stopped {};

    // Called by a job's ChunkWriter: queues `chunk`, waiting while the queue is full.
    void handOn(Chunk chunk);
    // The next chunk, waiting for it.
    Chunk take();
    void runJob(Job& job, size_t capacity);
    void work();

    // Written buffers are kept for the next chunks: full-size ones here, small ones for the
    // thread (the one that gives and writes small jobs), so that a run of small exports does not
    // make and drop buffers for each one.
    std::unique_ptr<char[]> spareBuffer(size_t capacity);
    void recycle(Chunk& chunk);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::deque<Chunk> chunks_;
    std::vector<std::unique_ptr<char[]>> spare_;
    bool stopping_ = false;
    bool failed_ = false;
    bool busy_ = false;          // the second thread runs a job
    bool onThisThread_ = false;  // a job runs on the giving thread just now
    std::thread worker_;
};

}  // namespace pak
