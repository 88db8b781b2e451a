#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/PakInfo.h"

struct LodOptionState {
    bool enabled = false;
    bool selected = false;
};

// The 0-based group number that Go exports for the options Option1(0) to Option1(3). The
// options are enabled from "Unknown" upwards, one per group, so the first enabled option is
// group 0 and each option below it the next group. Empty when no option is enabled or none is
// selected: Go then does nothing.
std::optional<int16_t> groupNoForOptions(
    const std::array<LodOptionState, kLodOptionCount>& options);
