#pragma once

#include <cstdint>
#include <string_view>

#include "model/GroupObjects.h"

namespace pak {

class RunDisplay;
class PakReader;
struct PakHeader;

// The two passes that build the object table of an export: scanObjectLists walks every object
// list and adds a row per entry of the chosen group's list (name and offset); loadObjectHeaders
// then reads each row's 19 header values. Both report in the Info and Details panes of
// `display`, when there is one, and tell `changed` of every row added or filled. An offset or count
// that cannot be right stops the pass with a PakError naming the file, the structure and the value;
// nothing is read before the start of the file.
class ObjectTableLoader {
  public:
    ObjectTableLoader(PakReader& pak, const PakHeader& header, GroupObjects& objects,
                      RunDisplay* display = nullptr, ObjectsChanged changed = {});

    // `groupNo` is 0-based: group g is object list g + 1. The list is not cleared here.
    void scanObjectLists(int16_t groupNo);
    void loadObjectHeaders();

  private:
    // Reads the object list entry at the current position into a new row numbered `rowNo`.
    void addObjectRow(int16_t rowNo);
    int32_t readEntryCount(int listNo);
    void addInfo(std::string_view text);
    void addDetail(std::string_view text);
    void setStatus(std::string_view text);

    PakReader& pak_;
    const PakHeader& header_;
    GroupObjects& objects_;
    RunDisplay* display_;
    ObjectsChanged changed_;
};

}  // namespace pak
