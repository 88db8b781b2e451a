#pragma once

#include <cstdint>

namespace pak {

// Adds `steps` to a progress value exactly as that many single additions of 1 would: at once
// while every sum on the way is a whole float (below 2^24), one by one otherwise, stopping once
// adding 1 no longer changes the value.
inline void addProgressSteps(float& value, int64_t steps) {
    constexpr float kWholeLimit = 16777216.0f;  // 2^24
    if (steps <= 0) {
        return;
    }
    if (value >= 0 && value <= kWholeLimit &&
        static_cast<float>(static_cast<int64_t>(value)) == value &&
        steps <= static_cast<int64_t>(kWholeLimit - value)) {
        value += static_cast<float>(steps);
        return;
    }
    for (int64_t i = 0; i < steps; ++i) {
        float next = value + 1;
        if (next == value) {
            return;
        }
        value = next;
    }
}

}  // namespace pak
