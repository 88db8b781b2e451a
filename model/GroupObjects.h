#pragma once

#include <cstdint>
#include <vector>

class PakReader;
struct PakHeader;

// The object offsets of level-of-detail group `groupNo` (0-based), in the order of its object
// list. The lists are walked with the export's own checks, so a package the export refuses is
// refused here with the same PakError; nothing is reported on any pane.
std::vector<int64_t> groupObjectOffsets(PakReader& pak, const PakHeader& header, int16_t groupNo);
