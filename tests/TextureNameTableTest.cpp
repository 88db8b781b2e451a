#include "export/classic/TextureNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pak {

namespace {

// The material name a polygon of row `rowNo` uses for slot `slotNo`, as the geometry writer
// looks it up: empty for a slot never filled or beyond the list.
std::string materialName(const TextureNameTable& names, int rowNo, int64_t slotNo) {
    const std::vector<std::string> row = names.materialNames(rowNo);
    const bool inList = slotNo >= 1 && static_cast<uint64_t>(slotNo) < row.size();
    return inList ? row[static_cast<size_t>(slotNo)] : "";
}

TEST(TextureNameTable, MaterialNamesEndAtTheFirstBlankAndHoldAtMostTwelveCharacters) {
    TextureNameTable names;
    names.store(1, 1, "AB CD");
    names.store(1, 2, "ABC");
    names.store(1, 3, "ABCDEFGHIJKL");
    names.store(1, 4, "ABCDEFGHIJKLMN");
    EXPECT_EQ(materialName(names, 1, 1), "AB");
    EXPECT_EQ(materialName(names, 1, 2), "ABC");
    EXPECT_EQ(materialName(names, 1, 3), "ABCDEFGHIJKL");
    EXPECT_EQ(materialName(names, 1, 4), "ABCDEFGHIJKL");
}

TEST(TextureNameTable, SlotsNeverFilledGiveAnEmptyName) {
    TextureNameTable names;
    names.store(2, 3, "HULL.PCX");
    for (int64_t slotNo : {int64_t{0}, int64_t{-1}, int64_t{1}, int64_t{4}, int64_t{1} << 40}) {
        EXPECT_EQ(materialName(names, 2, slotNo), "") << slotNo;
    }
    EXPECT_EQ(materialName(names, 2, 3), "HULL.PCX");
    EXPECT_EQ(materialName(names, 1, 1), "");
    EXPECT_EQ(materialName(names, 3, 3), "");
}

TEST(TextureNameTable, KeepsSlotsUntilTheSameRowPlaceStoresAgainAndGrowsPastOldLimits) {
    TextureNameTable names;
    names.store(1, 1, "FIRST");
    names.store(1, 2, "SECOND");
    names.store(1, 1, "THIRD");  // a later object in the same row place
    EXPECT_EQ(materialName(names, 1, 1), "THIRD");
    EXPECT_EQ(materialName(names, 1, 2), "SECOND");
    names.store(150, 70, "FAR");
    EXPECT_EQ(materialName(names, 150, 70), "FAR");
    EXPECT_EQ(materialName(names, 1, 2), "SECOND");
}

TEST(TextureNameTable, RowsThatShareTheirSlotsStayApartWhenOneIsStoredIntoAgain) {
    TextureNameTable names;
    for (int rowNo = 1; rowNo <= 3; ++rowNo) {  // three rows of one object
        names.store(rowNo, 1, "HULL");
        names.store(rowNo, 2, "DECK");
    }
    names.store(4, 1, "OTHER");
    names.store(2, 2, "NEW");  // row 2 in a later run
    names.store(1, 3, "MORE");
    EXPECT_EQ(materialName(names, 1, 2), "DECK");
    EXPECT_EQ(materialName(names, 2, 2), "NEW");
    EXPECT_EQ(materialName(names, 3, 2), "DECK");
    EXPECT_EQ(materialName(names, 1, 3), "MORE");
    EXPECT_EQ(materialName(names, 3, 3), "");
    EXPECT_EQ(materialName(names, 2, 1), "HULL");
    EXPECT_EQ(materialName(names, 4, 1), "OTHER");
}

}  // namespace

}  // namespace pak
