#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <utility>

namespace pak {

// Work handed to other threads, taken back in the order it was added: the exports format the next
// objects while the caller reads and writes. Up to `depth` pieces run at once, each on a thread of
// its own; a piece too small to be worth a thread runs on the caller's, when it is taken. Going,
// it waits for the pieces still running and drops them.
template <typename Item>
class WorkAhead {
  public:
    explicit WorkAhead(size_t depth = 3) : depth_(depth) {}

    bool hasRoom() const { return pending_.size() < depth_; }
    void add(std::function<Item()> work, bool worthAThread = true) {
        pending_.push_back(
            std::async(worthAThread ? std::launch::async : std::launch::deferred, std::move(work)));
    }
    // The result of the oldest piece; what it threw is thrown here.
    Item next() {
        std::future<Item> oldest = std::move(pending_.front());
        pending_.pop_front();
        return oldest.get();
    }

  private:
    size_t depth_;
    std::deque<std::future<Item>> pending_;
};

}  // namespace pak
