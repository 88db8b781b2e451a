#include "util/ProgressSteps.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pak {

namespace {

float oneByOne(float value, int64_t steps) {
    for (int64_t i = 0; i < steps; ++i) {
        value += 1;
    }
    return value;
}

TEST(ProgressSteps, ManyStepsAtOnceEndWhereSingleStepsWould) {
    const std::pair<float, int64_t> cases[] = {
        {0.0f, 0},
        {0.0f, 1},
        {0.0f, 1'500'000},
        {1.0e6f, 10'000},
        // the last whole floats: from 2^24 on, adding 1 changes nothing
        {16777200.0f, 16},
        {16777200.0f, 100},
        {16777216.0f, 5},
        // a value that is not whole takes the single steps
        {0.5f, 3},
        {16777000.5f, 1000},
    };
    for (const auto& [start, steps] : cases) {
        float value = start;
        addProgressSteps(value, steps);
        EXPECT_EQ(value, oneByOne(start, steps)) << start << " + " << steps;
    }
}

}  // namespace

}  // namespace pak
