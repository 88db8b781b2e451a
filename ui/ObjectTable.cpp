/*
 * Builds the text cells of one row of the object list from a group object, and holds the column
 * titles and widths in twips that the list is laid out with.
 */
#include "ui/ObjectTable.h"

#include "model/GroupObjects.h"

namespace pak {

const std::array<ObjectColumn, kObjectTableColumns> kObjectColumns = {{
    {"#", 350},  {"objName", 1100}, {"offset", 800},    {"1", 800},         {"2", 800},
    {"3", 800},  {"4", 800},        {"5", 800},         {"6", 800},         {"7", 800},
    {"8", 800},  {"9", 800},        {"10", 800},        {"noOfVerts", 800}, {"12", 800},
    {"13", 800}, {"pcxList", 800},  {"otherList", 800}, {"16", 800},        {"vertexOffset", 800},
    {"18", 800}, {"19", 800},       {"20", 1700},
}};

ObjectRow objectRowOf(int rowNo, const GroupObject& object) {
    ObjectRow row;
    // The row number keeps one leading blank, so row 7 becomes " 7".
    row.cells[kRowNumberCell] = " " + std::to_string(rowNo);
    row.cells[kObjectNameCell] = object.name;
    row.cells[kObjectOffsetCell] = std::to_string(object.offset);
    // Until the header values are read, every cell from headerValueCell(1) on stays an empty
    // string.
    if (object.valuesRead) {
        for (int k = 1; k <= pak::kObjectHeaderValues; ++k) {
            row.cells[headerValueCell(k)] = std::to_string(object.value(k));
        }
    }
    return row;
}

}  // namespace pak
