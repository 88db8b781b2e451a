/*
 * Runs formatting jobs ahead of a consumer that writes their bytes to a file. A job writes through
 * a ChunkWriter into fixed-size buffers, and each full buffer or section end is handed on as a
 * Chunk into a bounded queue; one mutex and one condition variable guard the queue, the job list
 * and the flags. The consumer calls writeSectionTo or skipSection, which take chunks in order up
 * to one marked as a section end. A small job submitted while no worker thread exists runs on the
 * caller's thread; otherwise the first queued job starts a worker that runs the jobs in order. A
 * job's failure is queued as a last chunk carrying the exception, which take rethrows, and every
 * later job is dropped.
 */
#include "util/FormatAhead.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "util/OutputFile.h"

namespace {

// Full chunks that may wait for the writer: 2 MiB.
constexpr size_t kMaxQueued = 8;
// Each side wakes the other only once this many chunks can be taken or queued (or a job ended):
// waking a thread costs more than writing a chunk, and one wake per chunk doubled the processor
// time of an export.
constexpr size_t kWakeBatch = kMaxQueued / 2;

}  // namespace

void ChunkWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The buffer is full: it is handed on first, and handOn leaves a fresh empty buffer in
        // data_ before the copy goes on.
        if (used_ == capacity_) {
            handOn(false);
        }
        size_t part = std::min(bytes.size(), capacity_ - used_);
        std::memcpy(data_.get() + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
    }
}

// Gives ownership of the current buffer and its used_ bytes to the owner, which may block until
// the queue has room.
void ChunkWriter::handOn(bool endsSection) {
    FormatAhead::Chunk chunk;
    chunk.data = std::move(data_);
    chunk.capacity = capacity_;
    chunk.size = used_;
    chunk.endsSection = endsSection;
    used_ = 0;
    data_ = owner_.handOn(std::move(chunk), capacity_);
}

// stopping_ is set under the lock so that both the worker's wait and a producer blocked in handOn
// see it; handOn then throws Stopped, which unwinds the running job and lets work() return before
// the join.
FormatAhead::~FormatAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void FormatAhead::submit(Job job, size_t expectedBytes) {
    // The inline path is taken only while no worker exists, so its chunks cannot overtake chunks
    // of jobs queued earlier.
    if (!worker_.joinable() && expectedBytes < kSmallJobBytes) {
        if (!failed_) {
            // Room for all the job is likely to write, not a whole chunk.
            size_t capacity = std::min(ChunkWriter::kChunkSize,
                                       std::bit_ceil(expectedBytes + ChunkWriter::kMaxRoom));
            // With no consumer running yet, handOn must not wait for room: the queue is drained
            // only after this call returns, so a wait would never end.
            onThisThread_ = true;
            runJob(job, capacity);
            onThisThread_ = false;
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (failed_) {
            return;  // the pipeline ended with the failure already queued
        }
        jobs_.push_back(std::move(job));
    }
    // The worker starts lazily, once a job is already queued for it.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

void FormatAhead::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // A stop wins over queued jobs: those are never run.
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // busy_ lets take tell a chunk still to come from one that no job will write.
            busy_ = true;
        }
        try {
            runJob(job, ChunkWriter::kChunkSize);
        } catch (const Stopped&) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

void FormatAhead::runJob(Job& job, size_t capacity) {
    ChunkWriter out(*this, capacity);
    out.data_ = spareBuffer(capacity);
    try {
        job(out);
        if (out.used_ > 0) {
            out.endSection();  // bytes after the last section end make a section of their own
        }
    } catch (const Stopped&) {
        throw;
    } catch (...) {
        // The failure chunk has no data and comes after every chunk already queued, so the
        // consumer sees the bytes written before it first; clearing jobs_ and setting failed_
        // drops pending and later jobs.
        Chunk last;
        last.failure = std::current_exception();
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
            jobs_.clear();
            chunks_.push_back(std::move(last));
        }
        changed_.notify_all();
    }
}

std::unique_ptr<char[]> FormatAhead::handOn(Chunk chunk, size_t capacity) {
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        // A job on the caller's thread queues without a bound.
        if (!onThisThread_) {
            changed_.wait(lock, [this] { return stopping_ || chunks_.size() < kMaxQueued; });
        }
        if (stopping_) {
            throw Stopped{};
        }
        chunks_.push_back(std::move(chunk));
        // The consumer is woken only once a batch of kWakeBatch (4) chunks is waiting; a shorter
        // job's chunks are seen when work() notifies at its end.
        wake = chunks_.size() >= kWakeBatch;
    }
    if (wake) {
        changed_.notify_all();
    }
    return spareBuffer(capacity);
}

FormatAhead::Chunk FormatAhead::take() {
    Chunk chunk;
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        // Wakes on a chunk, or once no job is queued or running: an empty queue then means nothing
        // will come.
        changed_.wait(lock, [this] { return !chunks_.empty() || (jobs_.empty() && !busy_); });
        if (chunks_.empty()) {
            throw std::logic_error("a section was taken that no job writes");
        }
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
        // The producer is woken when the queue falls to kMaxQueued - kWakeBatch = 4, leaving room
        // for a whole batch.
        wake = chunks_.size() == kMaxQueued - kWakeBatch;
    }
    if (wake) {
        changed_.notify_all();
    }
    // The failure chunk is removed before it is rethrown, so it surfaces once.
    if (chunk.failure) {
        std::rethrow_exception(chunk.failure);
    }
    return chunk;
}

void FormatAhead::recycle(Chunk& chunk) {
    // Only full-size buffers are pooled; the smaller buffers of inline jobs are freed with their
    // chunk.
    if (!chunk.data || chunk.capacity != ChunkWriter::kChunkSize) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (spare_.size() < kMaxQueued) {
        spare_.push_back(std::move(chunk.data));
    }
}

// Buffers of another size are never pooled and always freshly allocated.
std::unique_ptr<char[]> FormatAhead::spareBuffer(size_t capacity) {
    if (capacity != ChunkWriter::kChunkSize) {
        return std::make_unique_for_overwrite<char[]>(capacity);
    }
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<char[]> buffer = std::move(spare_.back());
            spare_.pop_back();
            return buffer;
        }
    }
    return std::make_unique_for_overwrite<char[]>(ChunkWriter::kChunkSize);
}

void FormatAhead::writeSectionTo(OutputFile& file) {
    for (;;) {
        Chunk chunk = take();
        // A chunk's buffer goes back to the pool only after its bytes are written.
        file.writeFormatted(std::string_view(chunk.data.get(), chunk.size));
        recycle(chunk);
        if (chunk.endsSection) {
            return;
        }
    }
}

// Takes and drops the chunks of one section, keeping the order for the sections after it, and
// rethrows a queued failure as writeSectionTo does.
void FormatAhead::skipSection() {
    for (;;) {
        Chunk chunk = take();
        recycle(chunk);
        if (chunk.endsSection) {
            return;
        }
    }
}
