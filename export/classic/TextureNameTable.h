#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

// The texture names of the objects, by object row and texture entry (both counted from 1). A
// slot keeps its name until an object in the same row place stores another name in it, in the
// same or a later run: the table is never cleared. It grows as rows and entries need it. Rows
// whose slots hold the same names share one copy of them (a group whose rows all name one object
// with many textures holds one object's worth), so a row's slots are its own only while it is
// being stored into.
class TextureNameTable {
  public:
    // Stores `name` in slot `slotNo` of row `rowNo`. A slot holds 12 characters, and the
    // material a polygon uses for it is named by those up to the first blank or NUL.
    void store(int rowNo, int slotNo, std::string_view name);

    // The material names of row `rowNo` by slot number (index 0 unused). A slot never filled, or
    // beyond the list, names nothing.
    std::vector<std::string> materialNames(int rowNo) const;

  private:
    using Slots = std::vector<std::string>;  // material names

    // Makes row `rowNo` the one stored into, with slots of its own, after sharing the slots of
    // the row stored into before when they equal those of the row finished before that.
    Slots& openRow(int rowNo);

    // (*rows_[r])[s] is slot s of row r; index 0 of each is never used; null for a row never
    // stored into.
    std::vector<std::shared_ptr<Slots>> rows_;
    int openRowNo_ = 0;
    std::shared_ptr<Slots> lastFinished_;
};

}  // namespace pak
