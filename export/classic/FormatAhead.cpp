/*
 * Runs formatting jobs ahead of the writer. A job writes through a ChunkWriter whose filled
 * buffers go as Chunks into a bounded queue guarded by one mutex and condition variable, and
 * writeSectionTo takes chunks until one marked as a section end. Small jobs run inline with 16 KiB
 * buffers until the first large job starts the worker thread. Buffers return through recycle and
 * spareBuffer, and a job's exception travels as the last queued chunk.
 */
#include "export/classic/FormatAhead.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "util/OutputFile.h"

namespace pak {

namespace {

// Full chunks that may wait for the writer: 2 MiB.
constexpr size_t kMaxQueued = 8;
// Each side wakes the other only once this many chunks can be taken or queued (or a job ended):
// waking a thread costs more than writing a chunk, and one wake per chunk doubled the processor
// time of an export.
constexpr size_t kWakeBatch = kMaxQueued / 2;
// Small buffers kept for the thread's next small jobs: 512 KiB.
constexpr size_t kMaxSmallSpares = 32;

// Thread-local, so small buffers move between recycle and spareBuffer without taking the mutex.
thread_local std::vector<std::unique_ptr<char[]>> smallSpares;

}  // namespace

ChunkWriter::ChunkWriter(FormatAhead& owner, size_t capacity) : owner_(owner), capacity_(capacity) {
    // Only full-size writers get a staging buffer; small ones write straight into their chunk.
    if (capacity_ == kChunkSize) {
        staging_ = std::make_unique_for_overwrite<char[]>(kStagingSize);
    }
}

void ChunkWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The area is refilled before copying, so a write longer than the room left spans several
        // areas.
        if (used_ == limit_) {
            makeRoom();
        }
        size_t part = std::min(bytes.size(), limit_ - used_);
        std::memcpy(area_ + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
    }
}

void ChunkWriter::makeRoom() {
    // The staged bytes move into chunks and the staging area starts over at its full size.
    if (staging_) {
        moveStaged();
        area_ = staging_.get();
        limit_ = kStagingSize;
        return;
    }
    // On the first call nothing is written yet, so there is no chunk to hand on.
    if (used_ > 0) {
        handOn(false);
    }
    data_ = owner_.spareBuffer(capacity_);
    area_ = data_.get();
    limit_ = capacity_;
}

void ChunkWriter::moveStaged() {
    const char* from = staging_.get();
    size_t left = used_;
    used_ = 0;
    while (left > 0) {
        // A full chunk is handed on only here, when more bytes follow, so the last one stays in
        // data_ and endSection can mark it as the section's end.
        if (data_ && filled_ == capacity_) {
            handOnChunk(false);  // a full chunk goes only once more bytes follow it
        }
        if (!data_) {
            data_ = owner_.spareBuffer(capacity_);
        }
        size_t part = std::min(left, capacity_ - filled_);
        std::memcpy(data_.get() + filled_, from, part);
        filled_ += part;
        from += part;
        left -= part;
    }
}

void ChunkWriter::handOn(bool endsSection) {
    if (staging_) {
        moveStaged();
    } else {
        // Without staging the bytes were written straight into data_; limit_ 0 makes the next room
        // or write fetch a fresh chunk.
        filled_ = used_;
        used_ = 0;
        limit_ = 0;
    }
    handOnChunk(endsSection);
}

void ChunkWriter::handOnChunk(bool endsSection) {
    FormatAhead::Chunk chunk;
    // data_ may be null for a bare section end; the writing side then writes nothing for it.
    chunk.data = std::move(data_);
    chunk.capacity = capacity_;
    chunk.size = filled_;
    chunk.endsSection = endsSection;
    filled_ = 0;
    owner_.handOn(std::move(chunk));
}

FormatAhead::~FormatAhead() {
    {
        // Set under the lock so that a waiting worker or handOn cannot miss it; queued jobs are
        // not run.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void FormatAhead::submit(Job job, size_t expectedBytes) {
    // Once the worker exists, every job goes through its queue, even small ones, so sections keep
    // the order of submission.
    if (!worker_.joinable() && expectedBytes < kSmallJobBytes) {
        if (!failed_) {
            // Lets handOn queue without waiting: this thread is also the writer, so nothing would
            // empty a full queue while it formats.
            onThisThread_ = true;
            runJob(job, ChunkWriter::kSmallChunkSize);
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
    if (!worker_.joinable()) {
        // Started after the job is queued, so its first wait already finds the job.
        worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

void FormatAhead::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // busy_ lets take tell a job still writing from a pipeline with nothing more to come.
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
    try {
        job(out);
        if (out.holdsBytes()) {
            out.endSection();  // bytes after the last section end make a section of their own
        }
    } catch (const Stopped&) {
        throw;
    } catch (...) {
        // The failure goes last in the queue, after every chunk already handed on, and the queued
        // jobs are dropped so that no later section is formatted.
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

void FormatAhead::handOn(Chunk chunk) {
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        // Inline jobs never wait, so the queue may then hold more than kMaxQueued chunks.
        if (!onThisThread_) {
            changed_.wait(lock, [this] { return stopping_ || chunks_.size() < kMaxQueued; });
        }
        if (stopping_) {
            throw Stopped{};
        }
        chunks_.push_back(std::move(chunk));
        // With kMaxQueued 8 and kWakeBatch 4, the writer is woken from the fourth queued chunk on.
        wake = chunks_.size() >= kWakeBatch;
    }
    if (wake) {
        changed_.notify_all();
    }
}

FormatAhead::Chunk FormatAhead::take() {
    Chunk chunk;
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        // Also wakes when no job remains and none runs, so a take with nothing coming throws
        // instead of waiting forever.
        changed_.wait(lock, [this] { return !chunks_.empty() || (jobs_.empty() && !busy_); });
        if (chunks_.empty()) {
            throw std::logic_error("a section was taken that no job writes");
        }
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
        // The worker is woken once the queue drops to exactly 4 entries, which leaves room for a
        // batch of four.
        wake = chunks_.size() == kMaxQueued - kWakeBatch;
    }
    if (wake) {
        changed_.notify_all();
    }
    // The failure entry is already removed from the queue when it is rethrown.
    if (chunk.failure) {
        std::rethrow_exception(chunk.failure);
    }
    return chunk;
}

void FormatAhead::recycle(Chunk& chunk) {
    if (!chunk.data) {
        return;
    }
    // Small buffers go to this thread's list and full-size ones to the shared list, each kept up
    // to its limit; beyond that the buffer is freed with the chunk.
    if (chunk.capacity == ChunkWriter::kSmallChunkSize) {
        if (smallSpares.size() < kMaxSmallSpares) {
            smallSpares.push_back(std::move(chunk.data));
        }
        return;
    }
    std::lock_guard lock(mutex_);
    if (spare_.size() < kMaxQueued) {
        spare_.push_back(std::move(chunk.data));
    }
}

std::unique_ptr<char[]> FormatAhead::spareBuffer(size_t capacity) {
    if (capacity == ChunkWriter::kSmallChunkSize) {
        if (smallSpares.empty()) {
            return std::make_unique_for_overwrite<char[]>(capacity);
        }
        std::unique_ptr<char[]> buffer = std::move(smallSpares.back());
        smallSpares.pop_back();
        return buffer;
    }
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<char[]> buffer = std::move(spare_.back());
            spare_.pop_back();
            return buffer;
        }
    }
    // Always of the full chunk size, whatever the capacity asked.
    return std::make_unique_for_overwrite<char[]>(ChunkWriter::kChunkSize);
}

void FormatAhead::writeSectionTo(OutputFile& file) {
    for (;;) {
        Chunk chunk = take();
        if (chunk.size > 0) {
            file.write(std::string_view(chunk.data.get(), chunk.size));
        }
        recycle(chunk);
        // recycle moves only the buffer, so the flag is still valid here.
        if (chunk.endsSection) {
            return;
        }
    }
}

}  // namespace pak
