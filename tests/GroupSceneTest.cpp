#include "render/GroupScene.h"

#include <gtest/gtest.h>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/RecordingDisplay.h"

namespace {

builder::Texture texture(const std::string& name, std::string imageData) {
    builder::Texture t;
    t.name = name;
    t.width = 2;
    t.height = 2;
    t.imageData = std::move(imageData);
    t.palette = builder::greyPalette();
    return t;
}

// One object of three faces: textured by GOOD.PCX, by BROKEN.PCX (whose data ends early), and
// one whose third corner is not a whole vertex record.
builder::Package packageWithFaults() {
    builder::Object object;
    object.name = "HULL";
    object.textures = {{"GOOD.PCX"}, {"BROKEN.PCX"}};
    object.vertices = {{0, 0, 0, 0, 0}, {100, 0, 0, 32, 0}, {0, 100, 0, 0, 32}, {0, 0, 100, 0, 0}};
    object.normals = {{0, 0, 1}};
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(2, {1, 2, 4}, {1, 1, 1}),
                       builder::triangle(1, {1, 3, 4}, {1, 1, 1})};
    object.polygons[2].vertexRefs[2] = 45;
    builder::ObjectList list;
    list.objects = {object};
    builder::Package package;
    package.modelName = "Faulty";
    package.lists = {list};
    package.textures = {texture("GOOD.PCX", "\x01\x02\x03\x04"), texture("BROKEN.PCX", "\x01")};
    return package;
}

TEST(GroupScene, DrawsWhatItCanAndNamesEachFaultOnce) {
    TempDir dir;
    const std::string path = dir.file("faulty.pak");
    builder::writeFile(path, builder::build(packageWithFaults()));
    RecordingDisplay display;
    PakHeader header;
    ASSERT_TRUE(getPAKinfo(path, header, display));
    PakReader pak(path);
    pak.setStrict(true);

    GroupScene group = loadGroupScene(pak, header, 0);

    EXPECT_EQ(group.objects, 1);
    EXPECT_EQ(group.vertices, 4);
    EXPECT_EQ(group.faces, 3);
    ASSERT_EQ(group.scene.textures.size(), 2u);
    EXPECT_TRUE(group.scene.textures[0].image);
    EXPECT_FALSE(group.scene.textures[1].image);
    EXPECT_FALSE(group.scene.textures[1].problem.empty());

    ASSERT_EQ(group.scene.triangles.size(), 2u);
    EXPECT_EQ(group.scene.triangles[0].texture, 0);
    EXPECT_EQ(group.scene.triangles[1].texture, -1);  // drawn untextured
    // Package (x, y, z) in the output frame is (-x, z, y).
    EXPECT_EQ(group.scene.triangles[0].positions[1].x, -100);
    EXPECT_EQ(group.scene.triangles[1].positions[2].y, 100);

    ASSERT_EQ(group.problems.size(), 2u);
    EXPECT_NE(group.problems[0].find("BROKEN.PCX"), std::string::npos) << group.problems[0];
    EXPECT_NE(group.problems[1].find("1 of 3 faces passed over"), std::string::npos)
        << group.problems[1];
}

TEST(GroupScene, NamesAnObjectThatCannotBeReadAndGoesOn) {
    builder::Package package = packageWithFaults();
    builder::Object broken;
    broken.name = "BROKEN";
    broken.headerOverrides[8] = 1 << 20;  // noOfVerts: far beyond the package
    package.lists[0].objects.insert(package.lists[0].objects.begin(), broken);
    TempDir dir;
    const std::string path = dir.file("faulty.pak");
    builder::writeFile(path, builder::build(package));
    RecordingDisplay display;
    PakHeader header;
    ASSERT_TRUE(getPAKinfo(path, header, display));
    PakReader pak(path);
    pak.setStrict(true);

    GroupScene group = loadGroupScene(pak, header, 0);

    EXPECT_EQ(group.objects, 1);
    EXPECT_EQ(group.scene.triangles.size(), 2u);
    ASSERT_EQ(group.problems.size(), 3u);
    EXPECT_EQ(group.problems[1].rfind("object 1 not drawn: ", 0), 0u) << group.problems[1];
    EXPECT_NE(group.problems[1].find("vertices"), std::string::npos) << group.problems[1];
    EXPECT_EQ(group.problems[2].rfind("object 2: 1 of 3 faces passed over", 0), 0u)
        << group.problems[2];
}

// The demo ship's canopy glass lies on the upper half of its hull in every group: each of its
// faces above the middle of the ship's height, +Y being up in the scene.
TEST(GroupScene, TheDemoShipsCanopyIsOnTop) {
    const std::string path = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
    RecordingDisplay display;
    PakHeader header;
    ASSERT_TRUE(getPAKinfo(path, header, display));
    PakReader pak(path);
    pak.setStrict(true);
    for (int16_t groupNo = 0; groupNo < header.noOfGroups; ++groupNo) {
        const GroupScene group = loadGroupScene(pak, header, groupNo);
        const SceneBounds bounds = boundsOf(group.scene);
        int canopyFaces = 0;
        for (const RenderTriangle& face : group.scene.triangles) {
            if (face.texture < 0 ||
                group.scene.textures[static_cast<size_t>(face.texture)].name != "CANOPY.PCX") {
                continue;
            }
            ++canopyFaces;
            const float middle =
                (face.positions[0].y + face.positions[1].y + face.positions[2].y) / 3;
            EXPECT_GT(middle, bounds.centre.y) << "group " << groupNo;
        }
        EXPECT_GT(canopyFaces, 0) << "group " << groupNo;
    }
}

}  // namespace
