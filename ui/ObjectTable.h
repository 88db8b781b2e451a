#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pak {

struct GroupObject;

// The objects of the chosen level-of-detail group, as the rows of text cells that the window's
// object list shows. Cell 0 is the row number with one leading blank, cell 1 the object's 8-
// character name, cell 2 its offset, and cell k + 2 its header value #k (k = 1 to 19), all as
// decimal text; the last column stays empty.
inline constexpr int kObjectTableColumns = 23;

struct ObjectColumn {
    std::string_view title;
    int widthTwips;
};

// The columns in order, with their titles and widths in twips.
extern const std::array<ObjectColumn, kObjectTableColumns> kObjectColumns;

inline constexpr int kRowNumberCell = 0;
inline constexpr int kObjectNameCell = 1;
inline constexpr int kObjectOffsetCell = 2;
// The cell of object header value #k.
constexpr int headerValueCell(int k) {
    return k + 2;
}

struct ObjectRow {
    std::array<std::string, kObjectTableColumns> cells;
};

// The cells of row `rowNo` (counted from 1) for `object`; its header values stay empty until
// they are read.
ObjectRow objectRowOf(int rowNo, const GroupObject& object);

}  // namespace pak
