#include "export/classic/TextureNameTable.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A name as its slot holds it: left-aligned in 12 characters, filled with blanks.
std::string slotTextOf(std::string_view name) {
    std::string text(name.substr(0, TextureNameTable::kSlotWidth));
    text.resize(TextureNameTable::kSlotWidth, ' ');
    return text;
}

// A slot's text up to its first blank or NUL.
std::string materialNameOf(const std::string& slotText) {
    return slotText.substr(0, slotText.find_first_of(std::string_view(" \0", 2)));
}

}  // namespace

void TextureNameTable::store(int rowNo, int slotNo, std::string_view name) {
    if (rowNo < 1 || slotNo < 1) {
        throw std::out_of_range("texture name slots are counted from 1");
    }
    Slots& slots = openRow(rowNo);
    if (slots.size() <= static_cast<size_t>(slotNo)) {
        slots.resize(static_cast<size_t>(slotNo) + 1, std::string(kSlotWidth, '\0'));
    }
    slots[static_cast<size_t>(slotNo)] = slotTextOf(name);
}

TextureNameTable::Slots& TextureNameTable::openRow(int rowNo) {
    if (rows_.size() <= static_cast<size_t>(rowNo)) {
        rows_.resize(static_cast<size_t>(rowNo) + 1);
    }
    std::shared_ptr<Slots>& row = rows_[static_cast<size_t>(rowNo)];
    if (rowNo != openRowNo_) {
        if (openRowNo_ != 0) {
            std::shared_ptr<Slots>& finished = rows_[static_cast<size_t>(openRowNo_)];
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

const std::string* TextureNameTable::find(int rowNo, int64_t slotNo) const {
    if (rowNo < 1 || slotNo < 1 || static_cast<size_t>(rowNo) >= rows_.size() ||
        !rows_[static_cast<size_t>(rowNo)]) {
        return nullptr;
    }
    const Slots& slots = *rows_[static_cast<size_t>(rowNo)];
    if (static_cast<uint64_t>(slotNo) >= slots.size()) {
        return nullptr;
    }
    return &slots[static_cast<size_t>(slotNo)];
}

std::string TextureNameTable::slotText(int rowNo, int slotNo) const {
    const std::string* slot = find(rowNo, slotNo);
    return slot ? *slot : std::string(kSlotWidth, '\0');
}

std::string TextureNameTable::materialName(int rowNo, int64_t slotNo) const {
    const std::string* slot = find(rowNo, slotNo);
    return slot ? materialNameOf(*slot) : std::string();
}

std::vector<std::string> TextureNameTable::materialNamesAfter(
    int rowNo, const std::vector<std::pair<int, std::string_view>>& names) const {
    const Slots* row = nullptr;
    if (rowNo >= 1 && static_cast<size_t>(rowNo) < rows_.size()) {
        row = rows_[static_cast<size_t>(rowNo)].get();
    }
    size_t size = row ? row->size() : 0;
    for (const auto& [slotNo, name] : names) {
        if (slotNo < 1) {
            throw std::out_of_range("texture name slots are counted from 1");
        }
        size = std::max(size, static_cast<size_t>(slotNo) + 1);
    }
    std::vector<std::string> materials(size);
    for (size_t slot = 1; row && slot < row->size(); ++slot) {
        materials[slot] = materialNameOf((*row)[slot]);
    }
    for (const auto& [slotNo, name] : names) {
        materials[static_cast<size_t>(slotNo)] = materialNameOf(slotTextOf(name));
    }
    return materials;
}
