/*
 * Tests WorkAhead: pieces added as callables run on threads other than the caller, next() hands
 * back their results in the order added, hasRoom() turns false once as many pieces as the depth
 * are waiting, an exception thrown by a piece is rethrown by the next() that reaches it, and
 * destruction waits for pieces still running.
 */
#include "util/WorkAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace pak {
namespace {

using namespace std::chrono_literals;

TEST(WorkAhead, ResultsComeInTheOrderAddedFromOtherThreadsUpToTheDepthAtOnce) {
    WorkAhead<std::string> work(2);
    const std::thread::id caller = std::this_thread::get_id();
    // Atomic because pieces write it from other threads; it becomes true only if some piece ran on
    // the caller's thread.
    std::atomic<bool> onCaller = false;
    auto piece = [&](std::string name, std::chrono::milliseconds takes) {
        return [&, name, takes] {
            std::this_thread::sleep_for(takes);
            onCaller = onCaller || std::this_thread::get_id() == caller;
            return name;
        };
    };
    EXPECT_TRUE(work.hasRoom());
    // This piece sleeps 40 ms so the second finishes first, yet next() must still return this one
    // first.
    work.add(piece("slow first", 40ms));
    work.add(piece("quick second", 0ms));
    EXPECT_FALSE(work.hasRoom());
    EXPECT_EQ(work.next(), "slow first");
    // Taking one result frees one of the two places, so a third piece fits.
    EXPECT_TRUE(work.hasRoom());
    work.add(piece("third", 0ms));
    EXPECT_EQ(work.next(), "quick second");
    EXPECT_EQ(work.next(), "third");
    EXPECT_FALSE(onCaller);
}

TEST(WorkAhead, APiecesExceptionComesWithItsOwnResult) {
    WorkAhead<int> work(3);
    work.add([] { return 1; });
    work.add([]() -> int { throw std::runtime_error("piece 2 is damaged"); });
    work.add([] { return 3; });
    EXPECT_EQ(work.next(), 1);
    try {
        work.next();
        ADD_FAILURE() << "piece 2 came without its exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "piece 2 is damaged");
    }
    // A piece that threw does not hold back the result queued after it.
    EXPECT_EQ(work.next(), 3);
}

TEST(WorkAhead, GoingWaitsForThePiecesStillRunning) {
    std::atomic<int> finished = 0;
    {
        WorkAhead<int> work(2);
        for (int k = 0; k < 2; ++k) {
            work.add([&finished] {
                std::this_thread::sleep_for(20ms);
                return ++finished;
            });
        }
    }
    // Read only after the scope closes, so both increments must have happened before destruction
    // returned.
    EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace pak
