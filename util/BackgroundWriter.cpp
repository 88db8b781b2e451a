/*
 * A single worker thread empties a queue of writes in the order they were submitted, and each
 * write's result from writeAll goes to its promise, so the submitter's Job can get it. submit and
 * the destructor take the mutex only to change the queue or the stop flag, then wake the worker.
 * The worker releases the lock while it writes, so new submits are not held up.
 */
#include "util/BackgroundWriter.h"

#include "util/WriteAll.h"

BackgroundWriter& BackgroundWriter::shared() {
    static BackgroundWriter writer;
    return writer;
}

BackgroundWriter::BackgroundWriter() : thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

BackgroundWriter::Job BackgroundWriter::submit(int fd, std::string_view bytes) {
    std::promise<int> done;
    Job job(done.get_future());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({fd, bytes, std::move(done)});
    }
    wake_.notify_one();
    return job;
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // The wait ends on a stop only once the queue is empty, so the destructor returns only
        // after every queued write has finished.
        if (queue_.empty()) {
            return;  // stopping, and every queued write is done
        }
        Queued job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job.done.set_value(writeAll(job.fd, job.bytes));
        lock.lock();
    }
}
