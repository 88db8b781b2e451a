/*
 * Checks ObjectTableLoader on a package laid out byte by byte: a 132-byte header, four object
 * lists and three object records. The fixture writes the bytes, opens a strict reader, sets the
 * header's list count and list start, and builds a loader that fills the fixture's GroupObjects
 * table, writes to a RecordingDisplay and reports each row change through a callback. Loading runs
 * in two passes, scanObjectLists for one group and then loadObjectHeaders, after which tests
 * compare the info, details and status lines, the table rows and the change log with expected
 * values. Damaged copies of the same bytes check that each bad offset or count stops loading with
 * the right error kind and message.
 */
#include "model/ObjectTableLoading.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/GroupObjects.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RawHeader.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

using Lines = std::vector<std::string>;

// Four object lists laid by hand behind a 132-byte header:
//   list 1 at 132: value 1 = 1, count stored as 256 (one entry), entry -> object A at 356
//   list 2 at 188: value 1 = 2, count 2, entries -> object B at 448 and object C at 540
//   list 3 at 288: value 1 = 3, no entries
//   list 4 at 300: value 1 = 4, count 1, entry -> object A
// The objects end at 632.
constexpr int kList2CountAt = 192;
// Positions inside list 2, which starts at 188: its count follows the 4-byte first value, and its
// first entry follows the 12-byte list header.
constexpr int kList2FirstEntryAt = 200;
// Names are compared as raw 8-byte fields: A is NUL padded, B is space padded, and C has NULs
// inside that are kept.
const std::string kNameA("FAR\0\0\0\0\0", 8);
const std::string kNameB = "HULL_B  ";
const std::string kNameC("AB\0\0CD\0\0", 8);

// Value k of each object, k from 1 to 19; value 8 is the noOfTextures shown in the details pane,
// so A shows 0, B shows 3 and C shows −8.
int32_t valueOfA(int k) {
    return k == 8 ? 0 : 1000 + k;
}
int32_t valueOfB(int k) {
    return k == 8 ? 3 : 2000 + k;
}
int32_t valueOfC(int k) {
    return -k;
}

// Writes one 44-byte list entry: the object offset, then ten values.
void listEntry(ByteWriter& out, int32_t objectOffset, std::array<int32_t, 10> values) {
    out.int32(objectOffset);
    for (int32_t value : values) {
        out.int32(value);
    }
}

// Writes a 92-byte object record. The loader reads the name at the object offset plus 8, so the
// first 8 bytes are filler that never reach the table; the 19 values follow the name.
void objectRecord(ByteWriter& out, const std::string& name, int32_t (*valueOf)(int)) {
    out.raw("unread!!").raw(name);
    for (int k = 1; k <= 19; ++k) {
        out.int32(valueOf(k));
    }
}

// The offsets passed to listEntry must match where objectRecord later writes A, B and C: 356, 448
// and 540.
std::string fourListPackage() {
    RawHeader raw;
    raw.noOfGroups = 4;
    raw.textureCount = 0;
    ByteWriter out;
    out.raw(layOut(raw));
    // List header: first value, stored count, and a third value, 12 bytes in all.
    out.int32(1).int32(256).int32(3);
    listEntry(out, 356, {44, 0, 0, 0, 0, 0, 44, 0, 0, 0});
    out.int32(2).int32(2).int32(3);
    listEntry(out, 448, {44, 0, 12, 0, 0, 0, 0, 0, 0, -1});
    listEntry(out, 540, {45, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    out.int32(3).int32(0).int32(3);
    // List 4 points at A again, with values that would show if its entries were listed; no case
    // loads that group, so they never are.
    out.int32(4).int32(1).int32(3);
    listEntry(out, 356, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    objectRecord(out, kNameA, valueOfA);
    objectRecord(out, kNameB, valueOfB);
    objectRecord(out, kNameC, valueOfC);
    return out.bytes();
}

// Info lines give the position one past the byte offset, e.g. list 1 at 132 shows as file pos 133,
// and give the count as read, so the stored 256 shows as 1.
const Lines kList1 = {"Object list no 1 from file pos 133", "  Unknown1: 1",
                      "  Number of entries in object list: 1"};
const Lines kList2 = {"Object list no 2 from file pos 189", "  Unknown1: 2",
                      "  Number of entries in object list: 2"};
const Lines kList3 = {"Object list no 3 from file pos 289", "  Unknown1: 3",
                      "  Number of entries in object list: 0"};
const Lines kList4 = {"Object list no 4 from file pos 301", "  Unknown1: 4",
                      "  Number of entries in object list: 1"};
const Lines kEntriesOfList1 = {"  ObjectOffset: 356"};
// Only the chosen list's entries get lines. With these entries, zeros and 44s give no line while
// 12, −1 and 45 do, numbered with the object offset as 1 and the ten values as 2 to 11.
const Lines kEntriesOfList2 = {"  ObjectOffset: 448", "  4: 12", "  11: -1", "  ObjectOffset: 540",
                               "  2: 45"};

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct ExpectedRow {
    std::string name;
    int32_t offset;
    int32_t (*valueOf)(int);
};

class ObjectTableLoading : public ::testing::Test {
  protected:
    // Sets the header's list count and list start; the other header fields keep their defaults.
    // The change log is cleared so each load starts a fresh log.
    void open(const std::string& bytes, int32_t noOfGroups, int16_t startOfObjList = 132) {
        std::string path = dir.file("lists.pak");
        builder::writeFile(path, bytes);
        pak = std::make_unique<PakReader>(path);
        pak->setStrict(true);
        header.noOfGroups = noOfGroups;
        header.startOfObjList = startOfObjList;
        changes.clear();
        // The callback checks that it is handed the fixture's own table, then logs the row number
        // and whether that row's values had been read at that moment.
        loader = std::make_unique<ObjectTableLoader>(
            *pak, header, table, &display, [this](const GroupObjects& objects, int rowNo) {
                EXPECT_EQ(&objects, &table);
                changes.emplace_back(rowNo, objects.row(rowNo).valuesRead);
            });
    }
    void loadBothPasses(int16_t groupNo) {
        // The scan adds the rows and the header pass fills their values, so the scan must run
        // first.
        loader->scanObjectLists(groupNo);
        loader->loadObjectHeaders();
    }

    TempDir dir;
    PakHeader header;
    GroupObjects table;
    RecordingDisplay display;
    // Each change told: the row, and whether its values had been read.
    std::vector<std::pair<int, bool>> changes;
    std::unique_ptr<PakReader> pak;
    std::unique_ptr<ObjectTableLoader> loader;
};

TEST_F(ObjectTableLoading, ReportsEveryListAndLoadsTheChosenOne) {
    struct Case {
        int32_t noOfGroups;
        int16_t groupNo;
        Lines info;
        std::vector<ExpectedRow> rows;
    };
    const ExpectedRow rowA{kNameA, 356, valueOfA};
    const ExpectedRow rowB{kNameB, 448, valueOfB};
    const ExpectedRow rowC{kNameC, 540, valueOfC};
    // With two lists, only lists 1 and 2 are reported although the file holds four. Every list
    // read gets its header lines, while entry lines and rows come only from the chosen group,
    // numbered from 0; group 2 is the empty list 3.
    const Case cases[] = {
        {2, 0, join({kList1, kEntriesOfList1, kList2}), {rowA}},
        {2, 1, join({kList1, kList2, kEntriesOfList2}), {rowB, rowC}},
        {4, 0, join({kList1, kEntriesOfList1, kList2, kList3, kList4}), {rowA}},
        {4, 1, join({kList1, kList2, kEntriesOfList2, kList3, kList4}), {rowB, rowC}},
        {4, 2, join({kList1, kList2, kList3, kList4}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.noOfGroups) + " lists, group " + std::to_string(c.groupNo));
        // Table and display are reset for each case because the fixture keeps them between loops.
        table = GroupObjects();
        display = RecordingDisplay();
        open(fourListPackage(), c.noOfGroups);
        loadBothPasses(c.groupNo);

        EXPECT_EQ(display.paneLines(Pane::Info), c.info);
        Lines details;
        for (const ExpectedRow& row : c.rows) {
            details.insert(details.end(), {row.name, "--------",
                                           "   noOfTextures: " + std::to_string(row.valueOf(8))});
        }
        EXPECT_EQ(display.paneLines(Pane::Details), details);
        EXPECT_EQ(display.statusHistory, (Lines{"Getting group info", "Getting object data"}));

        ASSERT_EQ(table.rowCount(), static_cast<int>(c.rows.size()));
        for (int r = 1; r <= table.rowCount(); ++r) {
            const ExpectedRow& expected = c.rows[r - 1];
            const GroupObject& object = table.row(r);
            EXPECT_EQ(object.name, expected.name);
            EXPECT_EQ(object.offset, expected.offset);
            EXPECT_TRUE(object.valuesRead);
            for (int k = 1; k <= 19; ++k) {
                EXPECT_EQ(object.value(k), expected.valueOf(k)) << k;
            }
        }
        // Every row as it was added, then every row as its values were read.
        std::vector<std::pair<int, bool>> told;
        // Expected log: every row added with valuesRead false during the scan, then every row
        // again with true during the header pass, e.g. (1,false), (2,false), (1,true), (2,true)
        // for group 1.
        for (bool filled : {false, true}) {
            for (int r = 1; r <= table.rowCount(); ++r) {
                told.emplace_back(r, filled);
            }
        }
        EXPECT_EQ(changes, told);
        if (!c.rows.empty()) {
            // The reader stops right after the last object's 84-byte read at offset + 8, which is
            // offset + 92.
            EXPECT_EQ(pak->position(), c.rows.back().offset + 92);
        }
    }
}

TEST_F(ObjectTableLoading, AnObjectOffsetOfMinusEightReadsTheNameFromTheFileStart) {
    ByteWriter bytes;
    bytes.raw(fourListPackage());
    // −8 + 8 = 0, so the name comes from the first 8 bytes of the file, while the row keeps −8 as
    // its offset.
    bytes.patchInt32(kList2FirstEntryAt, -8);
    open(bytes.bytes(), 2);
    loader->scanObjectLists(1);
    EXPECT_EQ(table.row(1).name, bytes.bytes().substr(0, 8));
    EXPECT_EQ(table.row(1).offset, -8);
    EXPECT_FALSE(table.row(1).valuesRead);
}

TEST_F(ObjectTableLoading, StopsWithAClearErrorAtAnOffsetOrCountThatCannotBeRight) {
    struct Case {
        const char* what;
        std::function<void(ByteWriter&)> damage;
        int32_t noOfGroups;
        int16_t startOfObjList;
        int16_t groupNo;
        ErrorKind fault;
        std::string message;
    };
    auto keep = [](ByteWriter&) {};
    // patch overwrites one int32 at a byte offset; cutTo keeps only the first `size` bytes.
    auto patch = [](size_t offset, int32_t value) {
        return [=](ByteWriter& bytes) { bytes.patchInt32(offset, value); };
    };
    auto cutTo = [](size_t size) {
        return [=](ByteWriter& bytes) {
            std::string shorter = bytes.bytes().substr(0, size);
            bytes = ByteWriter();
            bytes.raw(shorter);
        };
    };
    // Start 32767 is a format limit rather than a position past the end. Offset −9 puts the name
    // at −1, before the file; 2147483638 puts it at 2147483646, past the 632-byte end; 2147483639
    // puts it at 2147483647 and is a format limit instead. A count of 200 in list 2 with group 0
    // chosen is caught while skipping list 2: 200 × 44 = 8800 bytes from offset 200.
    const Case cases[] = {
        {"negative start", keep, 4, -4, 0, ErrorKind::DamagedPackage,
         "startOfObjList -4 lies before the start of the file"},
        {"start 32767", keep, 4, 32767, 0, ErrorKind::FormatLimit, "startOfObjList 32767"},
        {"count decodes beyond 32 bits", patch(kList2CountAt, -1), 4, 132, 0,
         ErrorKind::FormatLimit,
         "object list 2: the entry count stored as -1 at offset 192 decodes beyond"},
        {"offset below -8", patch(kList2FirstEntryAt, -9), 2, 132, 1, ErrorKind::DamagedPackage,
         "ObjectOffset -9 (row 1): offset -1 lies before the start of the file"},
        {"name position beyond 32 bits", patch(kList2FirstEntryAt, 2147483639), 2, 132, 1,
         ErrorKind::FormatLimit, "ObjectOffset 2147483639 of row 1"},
        {"name past the end", patch(kList2FirstEntryAt, 2147483638), 2, 132, 1,
         ErrorKind::DamagedPackage,
         "ObjectOffset 2147483638 (row 1): 8 bytes at offset 2147483646 run past the end of "
         "the package (632 bytes)"},
        {"more than 32767 rows", patch(kList2CountAt, 32768 << 8), 2, 132, 1,
         ErrorKind::FormatLimit,
         "object list 2 of 2 holds 32768 entries; the object table holds at most 32767 rows"},
        {"skipped entries past the end", patch(kList2CountAt, 200), 4, 132, 0,
         ErrorKind::DamagedPackage,
         "the 200 entries of object list 2 of 4: 8800 bytes at offset 200 run past the end"},
        {"list header past the end", cutTo(305), 4, 132, 2, ErrorKind::DamagedPackage,
         "object list 4 of 4: 12 bytes at offset 300 run past the end of the package (305 bytes)"},
        {"more lists than the file holds", cutTo(356), 9, 132, 2, ErrorKind::DamagedPackage,
         "object list 5 of 9: 12 bytes at offset 356"},
        {"header values past the end", cutTo(600), 2, 132, 1, ErrorKind::DamagedPackage,
         "header values of the object at ObjectOffset 540 (row 2): 84 bytes at offset 548"},
    };
    // cutTo(305) ends the file inside list 4's 12-byte header at 300; cutTo(356) ends it where a
    // fifth list would start, reached only because the header claims nine lists; cutTo(600) lets
    // the scan succeed and fails in the header pass, on object C's 84 bytes at 548.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table = GroupObjects();
        ByteWriter bytes;
        bytes.raw(fourListPackage());
        c.damage(bytes);
        open(bytes.bytes(), c.noOfGroups, c.startOfObjList);
        try {
            loadBothPasses(c.groupNo);
            ADD_FAILURE() << "no error";
        } catch (const PakError& error) {
            // Kinds are compared as names, so a mismatch prints both kinds as text.
            EXPECT_EQ(kindName(error.kind()), kindName(c.fault)) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            // Every message must begin with the package path.
            EXPECT_EQ(std::string(error.what()).rfind(pak->path().string(), 0), 0u) << error.what();
        }
    }
}

TEST_F(ObjectTableLoading, ShowsTheOffsetLineBeforeStoppingAtABadOffset) {
    ByteWriter bytes;
    bytes.raw(fourListPackage());
    bytes.patchInt32(kList2FirstEntryAt, -20);
    open(bytes.bytes(), 2);
    EXPECT_PAK_ERROR(loader->scanObjectLists(1), ErrorKind::DamagedPackage);
    // The offset line reaches the info pane before the error is thrown, and the failing entry adds
    // no row.
    EXPECT_EQ(display.paneLines(Pane::Info).back(), "  ObjectOffset: -20");
    EXPECT_EQ(table.rowCount(), 0);
}

}  // namespace

}  // namespace pak
