#include "export/classic/TextureNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

TEST(TextureNameTable, TheLookAheadGivesTheNamesThatStoringWouldGive) {
    // Row 2 has slots from an earlier run; row 3 has none.
    TextureNameTable table;
    table.store(2, 1, "OLD1");
    table.store(2, 4, "OLD4 X");
    table.store(3, 1, "");
    const std::vector<std::pair<int, std::string_view>> stores = {
        {1, "NEW1"}, {2, std::string_view("LONGERTHANTWELVE")}, {6, "SIX 6"}};
    for (int row : {2, 4}) {
        SCOPED_TRACE(row);
        std::vector<std::string> ahead = table.materialNamesAfter(row, stores);
        TextureNameTable stored = table;
        for (const auto& [slot, name] : stores) {
            stored.store(row, slot, name);
        }
        for (int64_t slot = -1; slot < 10; ++slot) {
            bool inList = slot >= 1 && static_cast<size_t>(slot) < ahead.size();
            EXPECT_EQ(inList ? ahead[static_cast<size_t>(slot)] : "",
                      stored.materialName(row, slot))
                << "slot " << slot;
        }
    }
    EXPECT_EQ(table.materialName(2, 1), "OLD1");  // the table itself is unchanged
}

}  // namespace
