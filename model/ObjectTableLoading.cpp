#include "model/ObjectTableLoading.h"

#include <array>
#include <limits>
#include <string>

#include "model/ObjectTable.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Generic.h"
#include "util/ViewerDisplay.h"

namespace {

constexpr int kMaxRows = std::numeric_limits<int16_t>::max();

// Entry values that carry nothing worth a line.
bool isPlainEntryValue(int32_t value) {
    return value == 0 || value == pak::kObjectListEntrySize;
}

}  // namespace

ObjectTableLoader::ObjectTableLoader(PakReader& pak, const PakHeader& header, ObjectTable& table,
                                     ViewerDisplay& display)
    : pak_(pak), header_(header), table_(table), display_(display) {}

void ObjectTableLoader::scanObjectLists(int16_t groupNo) {
    display_.setStatus("Getting group info");
    const std::string file = pak_.path().string();
    if (header_.startOfObjList == std::numeric_limits<int16_t>::max()) {
        // The first list's 1-based position would be 32768, beyond a 16-bit number.
        throw OverflowError(FaultPlace{file, "", {}},
                            "startOfObjList " + std::to_string(header_.startOfObjList) +
                                " leaves no room for the 1-based position of the first object " +
                                "list in 16 bits (usable: 0 to 32766)");
    }
    if (header_.startOfObjList < 0) {
        throw PositionError(FaultPlace{file, "", {}}, "startOfObjList " +
                                                          std::to_string(header_.startOfObjList) +
                                                          " lies before the start of the file");
    }
    pak_.setPosition(header_.startOfObjList);

    int16_t rowCounter = 1;
    const int chosenList = groupNo + 1;
    for (int32_t listNo = 1; listNo <= header_.noOfGroups; ++listNo) {
        auto list = [&] {
            return "object list " + std::to_string(listNo) + " of " +
                   std::to_string(header_.noOfGroups);
        };
        requireInPackage(pak_, pak_.position(), pak::kObjectListHeaderSize, list);
        display_.addInfo("Object list no " + std::to_string(listNo) + " from file pos " +
                         std::to_string(pak_.position() + 1));
        display_.addInfo("  Unknown1: " + std::to_string(pak_.readInt32()));
        const int32_t noOfEntries = readEntryCount(listNo);
        display_.addInfo("  Number of entries in object list: " + std::to_string(noOfEntries));
        pak_.readInt32();
        display_.repaintPane(Pane::Info);

        const bool chosen = listNo == chosenList;
        if (chosen && noOfEntries > kMaxRows) {
            throw OverflowError(FaultPlace{file, "", {}},
                                list() + " holds " + std::to_string(noOfEntries) +
                                    " entries; the object table holds at most " +
                                    std::to_string(kMaxRows) + " rows");
        }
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
                skipListEntry(rowCounter);
            }
        }
    }
}

int32_t ObjectTableLoader::readEntryCount(int listNo) {
    const int64_t offset = pak_.position();
    const int32_t stored = pak_.readInt32();
    try {
        return textToLong(swapHex(stored), 16);
    } catch (const OverflowError&) {
        throw OverflowError(
            FaultPlace{pak_.path().string(), "object list " + std::to_string(listNo), {}},
            "the entry count stored as " + std::to_string(stored) + " at offset " +
                std::to_string(offset) + " decodes beyond the signed 32-bit range");
    }
}

void ObjectTableLoader::addObjectRow(int16_t rowNo) {
    // The row is built whole and then added, so the table never shows a half-read entry.
    ObjectRow row;
    row.cells[kRowNumberCell] = " " + std::to_string(rowNo);

    const ObjectListEntry entry = readObjectListEntry(pak_);
    const int32_t objectOffset = entry.objectOffset();
    display_.addInfo("  ObjectOffset: " + std::to_string(objectOffset));
    if (objectOffset > std::numeric_limits<int32_t>::max() - (pak::kObjectNameOffset + 1)) {
        throw OverflowError(FaultPlace{pak_.path().string(), "", {}},
                            "ObjectOffset " + std::to_string(objectOffset) + " of row " +
                                std::to_string(rowNo) +
                                ": the 1-based position of the object name lies beyond the " +
                                "signed 32-bit range");
    }
    const int64_t resumeAt = pak_.position();
    const int64_t nameAt = int64_t{objectOffset} + pak::kObjectNameOffset;
    requireInPackage(pak_, nameAt, pak::kObjectNameSize, [&] {
        return "the name of the object at ObjectOffset " + std::to_string(objectOffset) + " (row " +
               std::to_string(rowNo) + ")";
    });
    pak_.setPosition(nameAt);
    row.cells[kObjectNameCell] = pak_.readChars(pak::kObjectNameSize);
    row.cells[kObjectOffsetCell] = std::to_string(objectOffset);
    pak_.setPosition(resumeAt);

    for (int k = 2; k <= pak::kObjectListEntryValues; ++k) {
        const int32_t value = entry.values[k - 1];
        if (!isPlainEntryValue(value)) {
            display_.addInfo("  " + std::to_string(k) + ": " + std::to_string(value));
        }
    }
    table_.addRow() = std::move(row);
    display_.objectTableChanged(table_, table_.rowCount());
}

void ObjectTableLoader::skipListEntry(int16_t /*rowNo*/) {
    readObjectListEntry(pak_);
}

void ObjectTableLoader::loadObjectHeaders() {
    display_.setStatus("Getting object data");
    const int rowCount = table_.rowCount();
    for (int rowNo = 1; rowNo <= rowCount; ++rowNo) {
        const int64_t objectOffset = table_.row(rowNo).number(kObjectOffsetCell);
        requireInPackage(pak_, objectOffset + pak::kObjectNameOffset,
                         pak::kObjectNameSize + 4 * pak::kObjectHeaderValues, [&] {
                             return "the name and header values of the object at ObjectOffset " +
                                    std::to_string(objectOffset) + " (row " +
                                    std::to_string(rowNo) + ")";
                         });
        pak_.setPosition(objectOffset + pak::kObjectNameOffset);
        display_.addDetail(pak_.readChars(pak::kObjectNameSize));
        display_.addDetail("--------");
        std::array<int32_t, pak::kObjectHeaderValues> values{};
        for (int32_t& value : values) {
            value = pak_.readInt32();
        }
        ObjectRow& row = table_.row(rowNo);
        for (int k = 1; k <= pak::kObjectHeaderValues; ++k) {
            row.cells[headerValueCell(k)] = std::to_string(values[k - 1]);
        }
        display_.addDetail("   noOfTextures: " + std::to_string(values[pak::kNoOfObjTextures - 1]));
        display_.objectTableChanged(table_, rowNo);
    }
}
