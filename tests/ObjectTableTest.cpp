/*
 * Checks the object table's column list, its rows counted from one with cells read back as
 * numbers, and two text helpers: leadingNumber, which reads the numeric start of a text, and
 * safeFileName, which rewrites a name so that it stays inside the output folder.
 */
#include "model/ObjectTable.h"

#include <gtest/gtest.h>

#include "util/SafeName.h"

namespace {

// Spot checks of titles and widths in twips at fixed indexes; some indexes are reached through
// headerValueCell, so the test also pins where those header values land among the columns.
TEST(ObjectTable, HasTheTwentyThreeColumnsInOrder) {
    EXPECT_EQ(kObjectColumns[0].title, "#");
    EXPECT_EQ(kObjectColumns[0].widthTwips, 350);
    EXPECT_EQ(kObjectColumns[1].widthTwips, 1100);
    EXPECT_EQ(kObjectColumns[headerValueCell(11)].title, "noOfVerts");
    EXPECT_EQ(kObjectColumns[headerValueCell(14)].title, "pcxList");
    EXPECT_EQ(kObjectColumns[headerValueCell(15)].title, "otherList");
    EXPECT_EQ(kObjectColumns[headerValueCell(17)].title, "vertexOffset");
    EXPECT_EQ(kObjectColumns[22].title, "20");
    EXPECT_EQ(kObjectColumns[22].widthTwips, 1700);
}

// row(1) is the first row added; a cell never set reads back as 0, as row 2's offset cell shows,
// and clear() leaves no rows.
TEST(ObjectTable, RowsAreCountedFromOneAndReadBackAsNumbers) {
    ObjectTable table;
    table.addRow().cells[kObjectOffsetCell] = "1234";
    table.addRow().cells[headerValueCell(9)] = "-17";
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.row(1).number(kObjectOffsetCell), 1234);
    EXPECT_EQ(table.row(2).number(headerValueCell(9)), -17);
    EXPECT_EQ(table.row(2).number(kObjectOffsetCell), 0);
    table.clear();
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(LeadingNumber, TakesTheNumericStartOfAText) {
    const std::pair<const char*, int64_t> cases[] = {
        {"42", 42}, {" 7", 7}, {"-3x", -3}, {"12 34", 12}, {"", 0}, {"abc", 0}, {"+5", 5},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingNumber(text), value) << text;
    }
}

// '/', '\\' and control bytes such as NUL become '_', as do names made only of '.' or '..'; '...',
// ':' and bytes above 127 pass through unchanged.
TEST(SafeFileName, KeepsNamesInsideTheOutputFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"HULL.PCX", "HULL.PCX"},
        {"../../x.pcx", ".._.._x.pcx"},
        {"/tmp/x.pcx", "_tmp_x.pcx"},
        {"a\\b", "a_b"},
        {".", "_"},
        {"..", "__"},
        {"...", "..."},
        {std::string("A\0B\x1f", 4), "A_B_"},
        {"C:x", "C:x"},
        {"\xe9t\xe9", "\xe9t\xe9"},
        {"", ""},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(safeFileName(name), safe) << name;
    }
}

}  // namespace
