/*
 * Stores texture names per row and slot, keeping only the material name of each. Rows are held
 * through shared pointers. Only the row being stored into owns its slots. When storing moves to
 * another row, the row just left is compared with the one finished before it and shares that copy
 * when equal.
 */
#include "export/classic/TextureNameTable.h"

#include <stdexcept>

namespace pak {

namespace {

constexpr size_t kSlotWidth = 12;

// The material name a slot holding `name` gives: its first 12 characters up to the first blank
// or NUL.
std::string materialNameOf(std::string_view name) {
    // "STONEWALLBRICK" is cut to "STONEWALLBRI" first; "WALL 01" then gives "WALL".
    name = name.substr(0, kSlotWidth);
    return std::string(name.substr(0, name.find_first_of(std::string_view(" \0", 2))));
}

}  // namespace

void TextureNameTable::store(int rowNo, int slotNo, std::string_view name) {
    if (rowNo < 1 || slotNo < 1) {
        throw std::out_of_range("texture name slots are counted from 1");
    }
    Slots& slots = openRow(rowNo);
    // Grows the row so that `slotNo` is a valid index; the slots in between stay empty names.
    if (slots.size() <= static_cast<size_t>(slotNo)) {
        slots.resize(static_cast<size_t>(slotNo) + 1);
    }
    slots[static_cast<size_t>(slotNo)] = materialNameOf(name);
}

TextureNameTable::Slots& TextureNameTable::openRow(int rowNo) {
    if (rows_.size() <= static_cast<size_t>(rowNo)) {
        rows_.resize(static_cast<size_t>(rowNo) + 1);
    }
    std::shared_ptr<Slots>& row = rows_[static_cast<size_t>(rowNo)];
    // Sharing is decided only when storing moves to another row, so repeated stores into one row
    // copy nothing.
    if (rowNo != openRowNo_) {
        if (openRowNo_ != 0) {
            std::shared_ptr<Slots>& finished = rows_[static_cast<size_t>(openRowNo_)];
            // An equal row drops its own slots for the earlier copy; otherwise it becomes the copy
            // that later rows are compared with.
            if (lastFinished_ && *finished == *lastFinished_) {
                finished = lastFinished_;
            } else {
                lastFinished_ = finished;
            }
        }
        openRowNo_ = rowNo;
        if (!row) {
            row = std::make_shared<Slots>();
        } else if (row.use_count() > 1) {
            row = std::make_shared<Slots>(*row);
        }
    }
    return *row;
}

std::vector<std::string> TextureNameTable::materialNames(int rowNo) const {
    if (rowNo >= 1 && static_cast<size_t>(rowNo) < rows_.size() &&
        rows_[static_cast<size_t>(rowNo)]) {
        return *rows_[static_cast<size_t>(rowNo)];
    }
    return {};
}

}  // namespace pak
