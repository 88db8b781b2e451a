#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>

// One thread that writes full buffers out to their files while their owners go on filling
// others, so that formatting and the file system's work overlap on two cores. Writes are
// jobs; a job's bytes must stay untouched until it is waited for.
class BackgroundWriter {
  public:
    // A queued write; wait() gives 0 when every byte was written, else the errno.
    class Job {
      public:
        Job() = default;
        explicit Job(std::future<int> done) : done_(std::move(done)) {}
        bool pending() const { return done_.valid(); }
        int wait() { return done_.valid() ? done_.get() : 0; }

      private:
        std::future<int> done_;
    };

    // The writer of the process, started at its first use.
    static BackgroundWriter& shared();

    BackgroundWriter();
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues writing all of `bytes` to `fd`.
    Job submit(int fd, std::string_view bytes);

  private:
    struct Queued {
        int fd;
        std::string_view bytes;
        std::promise<int> done;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
