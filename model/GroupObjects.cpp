/*
 * Runs the export's object-list scan for one group into a scratch GroupObjects and keeps only each
 * row's offset, widened to int64_t.
 */
#include "model/GroupObjects.h"

#include "model/ObjectTableLoading.h"

namespace pak {

std::vector<int64_t> groupObjectOffsets(PakReader& pak, const PakHeader& header, int16_t groupNo) {
    GroupObjects objects;
    ObjectTableLoader(pak, header, objects).scanObjectLists(groupNo);
    std::vector<int64_t> offsets;
    offsets.reserve(objects.rows().size());
    for (const GroupObject& object : objects.rows()) {
        offsets.push_back(object.offset);
    }
    return offsets;
}

}  // namespace pak
