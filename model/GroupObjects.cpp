#include "model/GroupObjects.h"

#include "model/ObjectTable.h"
#include "model/ObjectTableLoading.h"
#include "util/SilentDisplay.h"

std::vector<int64_t> groupObjectOffsets(PakReader& pak, const PakHeader& header, int16_t groupNo) {
    ObjectTable table;
    SilentDisplay display;
    ObjectTableLoader(pak, header, table, display).scanObjectLists(groupNo);
    std::vector<int64_t> offsets;
    offsets.reserve(table.rows().size());
    for (const ObjectRow& row : table.rows()) {
        offsets.push_back(row.number(kObjectOffsetCell));
    }
    return offsets;
}
