#include "export/TextureNameTable.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureNameTable, SlotsAreBlankFilledAndMaterialNamesEndAtTheFirstBlank) {
    TextureNameTable names;
    names.store(1, 1, "AB CD");
    names.store(1, 2, "ABC");
    names.store(1, 3, "ABCDEFGHIJKL");
    EXPECT_EQ(names.slotText(1, 1), "AB CD       ");
    EXPECT_EQ(names.slotText(1, 2), "ABC         ");
    EXPECT_EQ(names.materialName(1, 1), "AB");
    EXPECT_EQ(names.materialName(1, 2), "ABC");
    EXPECT_EQ(names.materialName(1, 3), "ABCDEFGHIJKL");
}

TEST(TextureNameTable, SlotsNeverFilledHoldNulsAndGiveAnEmptyName) {
    TextureNameTable names;
    names.store(2, 3, "HULL.PCX");
    EXPECT_EQ(names.slotText(2, 1), std::string(12, '\0'));
    EXPECT_EQ(names.slotText(1, 1), std::string(12, '\0'));
    for (int64_t slotNo : {int64_t{0}, int64_t{-1}, int64_t{1}, int64_t{4}, int64_t{1} << 40}) {
        EXPECT_EQ(names.materialName(2, slotNo), "") << slotNo;
    }
    EXPECT_EQ(names.materialName(2, 3), "HULL.PCX");
    EXPECT_EQ(names.materialName(3, 3), "");
}

TEST(TextureNameTable, KeepsSlotsUntilTheSameRowPlaceStoresAgainAndGrowsPastOldLimits) {
    TextureNameTable names;
    names.store(1, 1, "FIRST");
    names.store(1, 2, "SECOND");
    names.store(1, 1, "THIRD");  // a later object in the same row place
    EXPECT_EQ(names.materialName(1, 1), "THIRD");
    EXPECT_EQ(names.materialName(1, 2), "SECOND");
    names.store(150, 70, "FAR");
    EXPECT_EQ(names.materialName(150, 70), "FAR");
    EXPECT_EQ(names.materialName(1, 2), "SECOND");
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
    EXPECT_EQ(names.materialName(1, 2), "DECK");
    EXPECT_EQ(names.materialName(2, 2), "NEW");
    EXPECT_EQ(names.materialName(3, 2), "DECK");
    EXPECT_EQ(names.materialName(1, 3), "MORE");
    EXPECT_EQ(names.materialName(3, 3), "");
    EXPECT_EQ(names.materialName(2, 1), "HULL");
    EXPECT_EQ(names.materialName(4, 1), "OTHER");
}

}  // namespace
