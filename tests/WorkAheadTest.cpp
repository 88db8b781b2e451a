#include "util/WorkAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pak {
namespace {

TEST(WorkAhead, GivesEachItemInOrderWithTheStateItsMakersCarried) {
    int runningTotal = 0;  // carried from one item to the next, as an export carries its bases
    std::vector<std::thread::id> makers;
    WorkAhead<int> items(5, [&](size_t i) {
        runningTotal += static_cast<int>(i);
        makers.push_back(std::this_thread::get_id());
        return runningTotal;
    });
    std::vector<int> seen;
    for (int k = 0; k < 5; ++k) {
        seen.push_back(items.next());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 6, 10}));
    for (std::thread::id maker : makers) {
        EXPECT_NE(maker, std::this_thread::get_id());
    }
}

TEST(WorkAhead, AMakersExceptionComesWithItsOwnItemAndNothingAfterItIsMade) {
    std::vector<std::string> made;
    WorkAhead<std::string> items(4, [&](size_t i) -> std::string {
        if (i == 1) {
            throw std::runtime_error("item 1 is damaged");
        }
        made.push_back("item " + std::to_string(i));
        return made.back();
    });
    EXPECT_EQ(items.next(), "item 0");
    try {
        items.next();
        ADD_FAILURE() << "item 1 came without its exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 1 is damaged");
    }
    EXPECT_EQ(made, (std::vector<std::string>{"item 0"}));
}

TEST(WorkAhead, GoingWaitsForTheItemBeingMadeAndStartsNoOther) {
    std::vector<size_t> made;
    {
        WorkAhead<size_t> items(3, [&](size_t i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            made.push_back(i);
            return i;
        });
        EXPECT_EQ(items.next(), 0u);
    }
    EXPECT_EQ(made, (std::vector<size_t>{0, 1}));
}

}  // namespace
}  // namespace pak
