/*
 * Builds the object table in two passes over a package. scanObjectLists walks every object list
 * from the header's start offset, reading each list's header and entries, and adds a row with name
 * and offset for each entry of the chosen group's list while reading past the others.
 * loadObjectHeaders then revisits each row's object to read its name and header values, so it must
 * run after the scan. Every read is preceded by a bounds check, offsets and counts that would
 * overflow raise format-limit errors, and progress goes to an optional display and an optional
 * change callback.
 */
#include "model/ObjectTableLoading.h"

#include <limits>
#include <string>

#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/RunDisplay.h"

namespace pak {

namespace {

// 32767, the largest row number an int16_t row counter holds.
constexpr int kMaxRows = std::numeric_limits<int16_t>::max();

// Entry values that carry nothing worth a line.
bool isPlainEntryValue(int32_t value) {
    return value == 0 || value == pak::kObjectListEntrySize;
}

}  // namespace

ObjectTableLoader::ObjectTableLoader(PakReader& pak, const PakHeader& header, GroupObjects& objects,
                                     RunDisplay* display, ObjectsChanged changed)
    : pak_(pak),
      header_(header),
      objects_(objects),
      display_(display),
      changed_(std::move(changed)) {}

// Each reporting helper does nothing without a display, so the loader also runs with none.
void ObjectTableLoader::addInfo(std::string_view text) {
    if (display_ != nullptr) {
        display_->addInfo(text);
    }
}

void ObjectTableLoader::addDetail(std::string_view text) {
    if (display_ != nullptr) {
        display_->addDetail(text);
    }
}

void ObjectTableLoader::setStatus(std::string_view text) {
    if (display_ != nullptr) {
        display_->setStatus(text);
    }
}

void ObjectTableLoader::scanObjectLists(int16_t groupNo) {
    setStatus("Getting group info");
    const std::string file = pak_.path().string();
    if (header_.startOfObjList == std::numeric_limits<int16_t>::max()) {
        // The first list's 1-based position would be 32768, beyond a 16-bit number.
        throw formatLimit(FaultPlace{file, "", {}},
                          "startOfObjList " + std::to_string(header_.startOfObjList) +
                              " leaves no room for the 1-based position of the first object " +
                              "list in 16 bits (usable: 0 to 32766)");
    }
    if (header_.startOfObjList < 0) {
        throw damaged(FaultPlace{file, "", {}}, "startOfObjList " +
                                                    std::to_string(header_.startOfObjList) +
                                                    " lies before the start of the file");
    }
    pak_.setPosition(header_.startOfObjList);

    int16_t rowCounter = 1;
    // Lists are numbered from 1, so group 0 is list 1.
    const int chosenList = groupNo + 1;
    for (int32_t listNo = 1; listNo <= header_.noOfGroups; ++listNo) {
        auto list = [&] {
            return "object list " + std::to_string(listNo) + " of " +
                   std::to_string(header_.noOfGroups);
        };
        // The list header is bounds-checked as a whole before its three int32 values are read: an
        // unknown value, the entry count, and one value read only to move past it.
        requireInPackage(pak_, pak_.position(), pak::kObjectListHeaderSize, list);
        addInfo("Object list no " + std::to_string(listNo) + " from file pos " +
                std::to_string(pak_.position() + 1));
        addInfo("  Unknown1: " + std::to_string(pak_.readInt32()));
        const int32_t noOfEntries = readEntryCount(listNo);
        addInfo("  Number of entries in object list: " + std::to_string(noOfEntries));
        pak_.readInt32();

        const bool chosen = listNo == chosenList;
        // Only the chosen list is limited to kMaxRows; other lists may be longer, as their entries
        // become no rows.
        if (chosen && noOfEntries > kMaxRows) {
            throw formatLimit(FaultPlace{file, "", {}},
                              list() + " holds " + std::to_string(noOfEntries) +
                                  " entries; the object table holds at most " +
                                  std::to_string(kMaxRows) + " rows");
        }
        // The whole entry block is checked before any entry is read; the size is taken in 64 bits
        // so a large count cannot overflow it.
        requireInPackage(
            pak_, pak_.position(), int64_t{noOfEntries} * pak::kObjectListEntrySize,
            [&] { return "the " + std::to_string(noOfEntries) + " entries of " + list(); });
        for (int32_t entry = 1; entry <= noOfEntries; ++entry) {
            if (chosen) {
                addObjectRow(rowCounter);
                // Row 32767 is the last the list can hold (checked above): the counter stays.
                if (rowCounter < kMaxRows) {
                    ++rowCounter;
                }
            } else {
                // Entries of other lists are read and dropped only to advance to the next list.
                readObjectListEntry(pak_);
            }
        }
    }
}

int32_t ObjectTableLoader::readEntryCount(int listNo) {
    // The offset is taken before the read so that the message points at the stored count.
    const int64_t offset = pak_.position();
    const int32_t stored = pak_.readInt32();
    try {
        return decodeEntryCount(stored);
    } catch (const PakError&) {  // a count beyond 32 bits, told with its place
        throw formatLimit(
            FaultPlace{pak_.path().string(), "object list " + std::to_string(listNo), {}},
            "the entry count stored as " + std::to_string(stored) + " at offset " +
                std::to_string(offset) + " decodes beyond the signed 32-bit range");
    }
}

void ObjectTableLoader::addObjectRow(int16_t rowNo) {
    // The row is built whole and then added, so the list never shows a half-read entry.
    GroupObject object;

    const ObjectListEntry entry = readObjectListEntry(pak_);
    const int32_t objectOffset = entry.objectOffset();
    addInfo("  ObjectOffset: " + std::to_string(objectOffset));
    // The name's 1-based position, objectOffset + kObjectNameOffset + 1, must fit in a signed
    // 32-bit number; the test is written as a subtraction so that it does not overflow itself.
    if (objectOffset > std::numeric_limits<int32_t>::max() - (pak::kObjectNameOffset + 1)) {
        throw formatLimit(FaultPlace{pak_.path().string(), "", {}},
                          "ObjectOffset " + std::to_string(objectOffset) + " of row " +
                              std::to_string(rowNo) +
                              ": the 1-based position of the object name lies beyond the " +
                              "signed 32-bit range");
    }
    // The name lies elsewhere in the file, so the position after this entry is saved and restored
    // for the next entry to be read from the right place.
    const int64_t resumeAt = pak_.position();
    const int64_t nameAt = int64_t{objectOffset} + pak::kObjectNameOffset;
    requireInPackage(pak_, nameAt, pak::kObjectNameSize, [&] {
        return "the name of the object at ObjectOffset " + std::to_string(objectOffset) + " (row " +
               std::to_string(rowNo) + ")";
    });
    pak_.setPosition(nameAt);
    object.name = pak_.readChars(pak::kObjectNameSize);
    object.offset = objectOffset;
    pak_.setPosition(resumeAt);

    // Value 1 is not shown; values from 2 on are shown only when they are neither 0 nor the entry
    // size.
    for (int k = 2; k <= pak::kObjectListEntryValues; ++k) {
        const int32_t value = entry.values[k - 1];
        if (!isPlainEntryValue(value)) {
            addInfo("  " + std::to_string(k) + ": " + std::to_string(value));
        }
    }
    objects_.add(std::move(object));
    if (changed_) {
        // The new row's number is the row count, as rows are appended.
        changed_(objects_, objects_.rowCount());
    }
}

void ObjectTableLoader::loadObjectHeaders() {
    setStatus("Getting object data");
    const int rowCount = objects_.rowCount();
    for (int rowNo = 1; rowNo <= rowCount; ++rowNo) {
        const int64_t objectOffset = objects_.row(rowNo).offset;
        requireInPackage(pak_, objectOffset + pak::kObjectNameOffset,
                         pak::kObjectNameSize + 4 * pak::kObjectHeaderValues, [&] {
                             return "the name and header values of the object at ObjectOffset " +
                                    std::to_string(objectOffset) + " (row " +
                                    std::to_string(rowNo) + ")";
                         });
        pak_.setPosition(objectOffset + pak::kObjectNameOffset);
        addDetail(pak_.readChars(pak::kObjectNameSize));
        addDetail("--------");
        // The bounds are checked: the values are read whole before the row is shown again.
        GroupObject& object = objects_.row(rowNo);
        // Values are read straight into the row; valuesRead is set only after all of them are
        // filled.
        for (int32_t& value : object.values) {
            value = pak_.readInt32();
        }
        object.valuesRead = true;
        addDetail("   noOfTextures: " + std::to_string(object.value(pak::kNoOfObjTextures)));
        if (changed_) {
            changed_(objects_, rowNo);
        }
    }
}

}  // namespace pak
