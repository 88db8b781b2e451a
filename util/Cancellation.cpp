/*
 * Keeps the requesting signal number in one atomic int, read and written with relaxed order
 * because no other data is published with it.
 */
#include "util/Cancellation.h"

#include <atomic>

#include "util/Errors.h"

namespace pak {

namespace {

// A signal handler may only touch lock-free atomics, which this assertion requires.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> requestedBy{0};

}  // namespace

void requestCancellation(int signalNo) noexcept {
    requestedBy.store(signalNo, std::memory_order_relaxed);
}

int cancellationSignal() noexcept {
    return requestedBy.load(std::memory_order_relaxed);
}

void throwIfCancelled() {
    if (cancellationRequested()) {
        throw runCancelled();
    }
}

}  // namespace pak
