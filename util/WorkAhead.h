#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <utility>

namespace pak {

// Makes the items of a sequence one ahead of their use: while the caller uses item i, a second
// thread makes item i + 1. The items are made in order, one at a time, so `make` may carry state
// from one item to the next; the caller leaves that state alone while the WorkAhead lives.
// Going, it waits for the item being made and drops it.
template <typename Item>
class WorkAhead {
  public:
    WorkAhead(size_t count, std::function<Item(size_t)> make)
        : count_(count), make_(std::move(make)) {
        startNext();
    }

    // The next item, in order; what its make threw is thrown here. Call it at most `count` times.
    Item next() {
        Item item = ahead_.get();
        startNext();
        return item;
    }

  private:
    void startNext() {
        if (started_ < count_) {
            ahead_ = std::async(std::launch::async, make_, started_++);
        }
    }

    size_t count_;
    std::function<Item(size_t)> make_;
    size_t started_ = 0;
    std::future<Item> ahead_;
};

}  // namespace pak
