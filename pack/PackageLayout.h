#pragma once

// The new package laid out around the original: every structure the packing leaves alone keeps
// its bytes and its order (so a package packed without a change is the original, byte for
// byte), changed structures take their places, and the stored offsets are set to where things
// end up.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack/OriginalPackage.h"

namespace pak {

struct LayoutEntry {
    std::array<int32_t, pak::kObjectListEntryValues> values{};  // value 1 is set by the layout
    // The record it names: an original one, or one of LayoutPlan::records.
    std::optional<int64_t> originalRecord;
    size_t newRecord = 0;
};

struct NewRecord {
    std::string bytes;
    // The original record it stands in for: it takes that record's place when nothing else
    // names the original any more, and otherwise follows it. None: a new object, behind the
    // last object.
    std::optional<int64_t> replaces;
};

struct LayoutPlan {
    std::vector<std::vector<LayoutEntry>> lists;  // every object list, in order
    std::vector<NewRecord> records;
    std::optional<std::string> textureList;  // the whole new list, or none to keep the original
};

// The new package's bytes, the original's kept structures taken from its `bytes`. Throws a
// A format-limit error when an offset, the first object list's place (read in 16 bits) or a count
// does not fit where the format stores it.
std::string layOutPackage(std::string_view bytes, const OriginalPackage& original,
                          const LayoutPlan& plan);

}  // namespace pak
