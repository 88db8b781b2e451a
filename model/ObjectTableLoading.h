#pragma once

#include <cstdint>

class ViewerDisplay;
class ObjectTable;
class PakReader;
struct PakHeader;

// The two passes that build the object table of an export: scanObjectLists walks every object
// list and adds a row per entry of the chosen group's list (name and offset); loadObjectHeaders
// then fills each row with the object's 19 header values. Both report in the Info and Details
// panes. An offset or count that cannot be right stops the pass with a PakError naming the
// file, the structure and the value; nothing is read before the start of the file.
class ObjectTableLoader {
  public:
    ObjectTableLoader(PakReader& pak, const PakHeader& header, ObjectTable& table,
                      ViewerDisplay& display);

    // `groupNo` is 0-based: group g is object list g + 1. The table is not cleared here.
    void scanObjectLists(int16_t groupNo);
    // Reads the object list entry at the current position into a new row numbered `rowNo`.
    void addObjectRow(int16_t rowNo);
    // Reads the object list entry at the current position and ignores it.
    void skipListEntry(int16_t rowNo);
    void loadObjectHeaders();

  private:
    int32_t readEntryCount(int listNo);

    PakReader& pak_;
    const PakHeader& header_;
    ObjectTable& table_;
    ViewerDisplay& display_;
};
