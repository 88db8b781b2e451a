#include "export/GlbHeadRoom.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/GroupObjects.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/LargePackage.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/RecordingDisplay.h"

namespace {

// Room is kept only where it pays: in a package of at least 4 MiB, with a bound of at most 1/64
// of it. Whether it is enough is what the large GLB's export shows.
TEST(GlbHeadRoom, IsKeptOnlyForALargePackageWithAModestBound) {
    LargePackageShape large;
    large.objects = 8;
    large.textures = 6;
    LargePackageShape small = large;
    small.objects = 2;
    builder::Package manySlots = largePackage(large);
    manySlots.lists[0].objects[3].headerOverrides[pak::kNoOfObjTextures - 1] = 1 << 21;

    struct Case {
        const char* what;
        builder::Package package;
        bool room;
    };
    const Case cases[] = {
        {"a large package", largePackage(large), true},
        {"a small package", largePackage(small), false},
        {"a slot count past a million", manySlots, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("case.pak");
        builder::writeFile(path, builder::build(c.package));
        RecordingDisplay display;
        const PakHeader header = inspectPackage(path, display).header;
        PakReader pak(path);
        pak.setStrict(true);
        const std::vector<int64_t> offsets = groupObjectOffsets(pak, header, 0);
        const std::optional<uint64_t> room = glbHeadRoom(pak, offsets);
        ASSERT_EQ(room.has_value(), c.room);
        if (room) {
            EXPECT_EQ(*room % 4, 0u);
            EXPECT_LE(*room, static_cast<uint64_t>(pak.length() / 64));
        }
    }
}

}  // namespace
