/*
 * Tests that groupObjectOffsets gives, for a chosen object list of a built package, the file
 * offsets of that list's objects in order, and that it refuses a list whose entry count runs past
 * the end. The fixture writes the package into a temporary folder and inspects its header, which
 * each test passes to groupObjectOffsets together with a PakReader opened on the same path. nameAt
 * reads the fixed-size name field at an offset, so a test can tell which object an offset points
 * to.
 */
#include "model/GroupObjects.h"

#include <gtest/gtest.h>

#include "model/PakInfo.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

builder::Object named(const std::string& name) {
    builder::Object object;
    object.name = name;
    return object;
}

class GroupObjectOffsets : public ::testing::Test {
  protected:
    // Must run before the PakReader is opened, since it creates the file and fills header; a
    // failed inspection is recorded as a test failure, but the path is still returned.
    std::string write(const builder::Package& package) {
        std::string path = dir.file("test.pak");
        builder::writeFile(path, builder::build(package));
        RecordingDisplay display;
        EXPECT_TRUE(inspectHeader(path, header, display));
        return path;
    }
    // The name field comes back at its full kObjectNameSize, NUL padding included, so the expected
    // names are padded to 8 bytes.
    std::string nameAt(PakReader& pak, int64_t offset) {
        pak.setPosition(offset + pak::kObjectNameOffset);
        return pak.readChars(pak::kObjectNameSize);
    }
    TempDir dir;
    PakHeader header;
};

TEST_F(GroupObjectOffsets, GivesTheObjectsOfTheChosenListInOrder) {
    builder::Package package;
    package.modelName = "Ship";
    builder::ObjectList highList, lowList;
    highList.objects = {named("HIGH_A"), named("HIGH_B")};
    lowList.objects = {named("LOW_C")};
    package.lists = {highList, lowList, builder::ObjectList{}};
    PakReader pak(write(package));

    std::vector<int64_t> high = groupObjectOffsets(pak, header, 0);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_EQ(nameAt(pak, high[0]), std::string("HIGH_A\0\0", 8));
    EXPECT_EQ(nameAt(pak, high[1]), std::string("HIGH_B\0\0", 8));

    std::vector<int64_t> low = groupObjectOffsets(pak, header, 1);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(nameAt(pak, low[0]), std::string("LOW_C\0\0\0", 8));

    // An empty third list gives an empty result, not an error.
    EXPECT_TRUE(groupObjectOffsets(pak, header, 2).empty());
}

TEST_F(GroupObjectOffsets, RefusesAListThatRunsPastTheEnd) {
    builder::Package package;
    package.modelName = "Ship";
    builder::ObjectList list;
    list.objects = {named("A")};
    // The count claims 200 objects where only one is written, so the offsets would run past the
    // end of the package.
    list.encodedCountOverride = encodeEntryCount(200);
    package.lists = {list};
    PakReader pak(write(package));
    EXPECT_PAK_ERROR(groupObjectOffsets(pak, header, 0), ErrorKind::DamagedPackage);
}

}  // namespace

}  // namespace pak
