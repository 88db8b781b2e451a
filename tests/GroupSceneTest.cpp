/*
 * Tests loadGroupScene, which reads one object group of a package into a render scene of textures
 * and triangles, together with counts and a list of problems. Built packages with a broken
 * texture, a bad vertex reference and an unreadable object check that the faces that can be drawn
 * survive, that each fault gives one problem line, and that later objects are still read. Each
 * awkward case is also exported to GLB, so that the scene's triangle count, its untextured faces
 * and its object-row warnings can be compared with the export. The demo sample checks that the
 * axis swap puts the canopy on top.
 */
#include "render/GroupScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "export/ModernExport.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

// The JSON of a GLB file.
nlohmann::json glbDocument(const std::filesystem::path& path) {
    // The JSON chunk's length is the word at byte 12, and its data starts at byte 20, after the
    // 12-byte file head and the 8-byte chunk head.
    const std::string bytes = readFileBytes(path);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    return nlohmann::json::parse(bytes.substr(20, length));
}

// Every texture is 2 by 2 with a grey palette; the callers vary only the name and the image data,
// which is what makes one of them fail.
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
    // Each polygon's first argument picks a texture (1 is GOOD.PCX, 2 is BROKEN.PCX) and its list
    // picks corners from these four vertices.
    object.vertices = {{0, 0, 0, 0, 0}, {100, 0, 0, 32, 0}, {0, 100, 0, 0, 32}, {0, 0, 100, 0, 0}};
    object.normals = {{0, 0, 1}};
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(2, {1, 2, 4}, {1, 1, 1}),
                       builder::triangle(1, {1, 3, 4}, {1, 1, 1})};
    // Overwriting the raw third corner reference of the third polygon makes it no whole record, so
    // that face is dropped and two triangles remain.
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
    ASSERT_TRUE(inspectHeader(path, header, display));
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
    // A face whose image failed is still drawn, only without a texture.
    EXPECT_EQ(group.scene.triangles[1].texture, -1);  // drawn untextured
    // Package (x, y, z) in the output frame is (-x, z, y).
    EXPECT_EQ(group.scene.triangles[0].positions[1].x, -100);
    EXPECT_EQ(group.scene.triangles[1].positions[2].y, 100);

    // One line per fault: the failed texture first, then a single summary line for the object's
    // bad polygons, which counts them and names the first.
    const std::vector<std::string> problems = group.problems.lines();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("BROKEN.PCX"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[1].rfind("object row 1 (\"HULL\"): 1 polygon has a vertex or normal "
                                "reference that is no whole record (first: polygon 3 ",
                                0),
              0u)
        << problems[1];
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
    ASSERT_TRUE(inspectHeader(path, header, display));
    PakReader pak(path);
    pak.setStrict(true);

    GroupScene group = loadGroupScene(pak, header, 0);

    // Only objects that were drawn are counted, so the broken object in row 1 is left out, and
    // HULL moves to row 2 in the messages.
    EXPECT_EQ(group.objects, 1);
    EXPECT_EQ(group.scene.triangles.size(), 2u);
    const std::vector<std::string> problems = group.problems.lines();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[1].rfind("object row 1 not drawn: ", 0), 0u) << problems[1];
    EXPECT_NE(problems[1].find("vertices"), std::string::npos) << problems[1];
    EXPECT_EQ(problems[2].rfind("object row 2 (\"HULL\"): 1 polygon has", 0), 0u) << problems[2];
}

// The preview shows what the modern formats hold: for every awkward package, the same faces,
// as many of them without an image, and the same lines about the polygons.
TEST(GroupScene, HoldsTheFacesOfTheModernExports) {
    // Each case is first exported as GLB; the export must finish before its triangle count, JSON
    // and warnings can be compared with the scene.
    for (const builder::NamedPackage& named : builder::modernExportCases()) {
        SCOPED_TRACE(named.name);
        TempDir dir;
        const std::string path = dir.file(named.name + ".pak");
        builder::writeFile(path, builder::build(named.package));
        RecordingDisplay display;
        ModernExportRequest request;
        request.package = path;
        request.header = inspectPackage(path, display).header;
        request.format = ExportFormat::Glb;
        request.shipsFolder = dir.path();
        const RunOutcome exported = exportModern(request, display);
        ASSERT_TRUE(exported.finished) << exported.error;
        PakReader pak(path);
        pak.setStrict(true);

        const GroupScene group = loadGroupScene(pak, request.header, 0);

        EXPECT_EQ(static_cast<int64_t>(group.scene.triangles.size()), exported.triangles);
        const nlohmann::json document = glbDocument(exported.mainFile);
        int64_t withoutImage = 0;
        // A primitive whose material has no baseColorTexture is drawn without an image; its index
        // accessor count divided by 3 gives its triangles, for example 6 indices count as 2 faces.
        for (const nlohmann::json& mesh : document.value("meshes", nlohmann::json::array())) {
            for (const nlohmann::json& primitive : mesh["primitives"]) {
                const size_t material = primitive["material"];
                if (!document["materials"][material]["pbrMetallicRoughness"].contains(
                        "baseColorTexture")) {
                    withoutImage +=
                        document["accessors"][primitive["indices"].get<size_t>()]["count"]
                            .get<int64_t>() /
                        3;
                }
            }
        }
        EXPECT_EQ(std::count_if(group.scene.triangles.begin(), group.scene.triangles.end(),
                                [](const RenderTriangle& t) { return t.texture < 0; }),
                  withoutImage);
        const std::vector<std::string> problems = group.problems.lines();
        for (const Warning& exportedWarning : exported.warnings) {
            const std::string warning = exportedWarning.text();
            // Only warnings about object rows are compared; the scene is not expected to hold the
            // export's other warnings.
            if (warning.starts_with("object row ")) {
                EXPECT_NE(std::find(problems.begin(), problems.end(), warning), problems.end())
                    << warning;
            }
        }
    }
}

// The demo ship's canopy glass lies on the upper half of its hull in every group: each of its
// faces above the middle of the ship's height, +Y being up in the scene.
TEST(GroupScene, TheDemoShipsCanopyIsOnTop) {
    const std::string path = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
    RecordingDisplay display;
    PakHeader header;
    ASSERT_TRUE(inspectHeader(path, header, display));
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
            // The average y of the three corners is compared with the centre of the scene's
            // bounds, since +Y is up after the axis swap.
            const float middle =
                (face.positions[0].y + face.positions[1].y + face.positions[2].y) / 3;
            EXPECT_GT(middle, bounds.centre.y) << "group " << groupNo;
        }
        // Every group must hold at least one canopy face, so the check above never passes on an
        // empty loop.
        EXPECT_GT(canopyFaces, 0) << "group " << groupNo;
    }
}

}  // namespace

}  // namespace pak
