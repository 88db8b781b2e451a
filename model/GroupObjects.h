#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/PakLayout.h"

namespace pak {

class PakReader;

// One object of a level-of-detail group: what its object list entry and its header give.
struct GroupObject {
    std::string name;  // the 8 characters of the object's name field, as read
    int32_t offset = 0;
    // The 19 header values are read in a second pass; until then they are not known.
    bool valuesRead = false;
    std::array<int32_t, pak::kObjectHeaderValues> values{};

    // Header value #k (k = 1 to 19).
    int32_t value(int k) const { return values.at(static_cast<size_t>(k) - 1); }
};

// The objects of one group, in the order of its object list; rows are counted from 1.
class GroupObjects {
  public:
    void add(GroupObject object) { objects_.push_back(std::move(object)); }
    int rowCount() const { return static_cast<int>(objects_.size()); }
    GroupObject& row(int rowNo) { return objects_.at(static_cast<size_t>(rowNo) - 1); }
    const GroupObject& row(int rowNo) const { return objects_.at(static_cast<size_t>(rowNo) - 1); }
    const std::vector<GroupObject>& rows() const { return objects_; }

  private:
    std::vector<GroupObject> objects_;
};

// Told of the objects as they are read: row `rowNo` was added or its values were read, or, for
// rowNo 0, the list was emptied. A window shows the rows as they come through it.
using ObjectsChanged = std::function<void(const GroupObjects& objects, int rowNo)>;

// The object offsets of level-of-detail group `groupNo` (0-based), in the order of its object
// list. The lists are walked with the export's own checks, so a package the export refuses is
// refused here with the same PakError; nothing is reported on any pane.
std::vector<int64_t> groupObjectOffsets(PakReader& pak, const PakHeader& header, int16_t groupNo);

}  // namespace pak
