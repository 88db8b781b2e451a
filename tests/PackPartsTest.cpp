#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "pack/PackNames.h"
#include "pack/PackRun.h"
#include "pack/TextureCoding.h"
#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Cancellation.h"
#include "util/LittleEndian.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Reducing a large image to a palette takes seconds: a stop asked for meanwhile ends it, both
// on the original's palette and on a new one, before the image is through.
TEST(PackParts, QuantizingAnswersAStop) {
    ModelImage image;
    image.width = image.height = 256;
    image.rgba.assign(4 * 256 * 256, 0);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        image.rgba[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    TextureImage original;
    original.width = original.height = 256;
    original.pixels.assign(256 * 256, 0);
    for (size_t c = 0; c < original.palette.size(); ++c) {
        original.palette[c] = static_cast<uint8_t>(c);
    }
    Palette palette{};
    TextureProgress progress(nullptr, image.height, 1 + kQuantizingPasses);
    requestCancellation(SIGINT);
    EXPECT_PAK_ERROR(nearestIndices(image, original, progress), ErrorKind::Cancelled);
    EXPECT_PAK_ERROR(quantizedIndices(image, palette, progress), ErrorKind::Cancelled);
    requestCancellation(0);
    EXPECT_EQ(nearestIndices(image, original, progress).size(), 256u * 256u);
}

// A field is written inside its bytes or not at all: a write past the end once ran over the memory
// behind the new package.
TEST(PackParts, FieldsAreWrittenOnlyInsideTheirBytes) {
    std::string bytes(8, '\0');
    putInt32(bytes, 4, -2);
    EXPECT_EQ(bytes, std::string("\0\0\0\0\xFE\xFF\xFF\xFF", 8));
    EXPECT_EQ(int32At(bytes, 4), -2);
    for (size_t at : {5, 8, 9, 1000}) {
        EXPECT_THROW(putInt32(bytes, at, 1), std::out_of_range) << at;
    }
    EXPECT_EQ(bytes.size(), 8u);
}

TEST(PackParts, ObjectsMatchByNameThenWithoutBlenderSuffixes) {
    const std::vector<std::string> fields{std::string("HULL\0\0\0\0", 8), "WING    ",
                                          std::string("HULL\0\0\0\0", 8), "GONE    "};
    const std::vector<std::string> model{"HULL.001", "HULL", "WING", "EXTRA"};
    const std::vector<std::optional<NameMatch>> matches = matchObjectsByName(fields, model);
    EXPECT_EQ(matches,
              (std::vector<std::optional<NameMatch>>{NameMatch{1, false}, NameMatch{2, false},
                                                     NameMatch{0, true}, std::nullopt}));
    EXPECT_EQ(withoutNumberSuffix("Cube.001"), "Cube");
    EXPECT_EQ(withoutNumberSuffix("HULL.PCX"), "HULL.PCX");
}

// Where two groups share one object record, a change in one group gives it a record of its
// own: what the other group shows stays.
TEST(PackParts, AChangedSharedObjectGetsARecordOfItsOwn) {
    TempDir dir;
    builder::Package package;
    package.modelName = "Shared";
    builder::ObjectList first, second;
    first.objects = {builder::triangleObject("TRI", 0)};
    second.objects = {builder::triangleObject("TRI", 0)};
    second.objects[0].objectOffsetOverride = 128 + 2 * (12 + 44);  // the first group's record
    package.lists = {first, second};
    package.textures = {builder::smallTexture("HULL.PCX")};
    const fs::path original = dir.path() / "shared.pak";
    builder::writeFile(original.string(), builder::build(package));

    const fs::path gltf = exportForPacking(original, dir.path() / "export", ExportFormat::Gltf);
    nlohmann::json document = nlohmann::json::parse(readFileBytes(gltf));
    document["nodes"][0]["translation"] = {-5, 0, 0};
    std::ofstream(gltf, std::ios::trunc) << document.dump();
    PackOptions options;
    options.model = gltf;
    options.original = original;
    options.out = dir.path() / "new.pak";
    EXPECT_EQ(packModel(options).replaced, 1);

    auto firstVertex = [](const fs::path& file, int16_t groupNo) {
        PakReader pak(file);
        const std::vector<int64_t> offsets =
            groupObjectOffsets(pak, readPakHeader(pak).header, groupNo);
        return readObjectMesh(pak, offsets.at(0)).vertices.at(0).x;
    };
    EXPECT_EQ(firstVertex(*options.out, 0), firstVertex(original, 0) + 5);
    EXPECT_EQ(firstVertex(*options.out, 1), firstVertex(original, 1));
}

// The new package is refused as the original only when it names the original's file; two paths
// whose names the system cannot resolve (each too long) once both resolved to "nothing" and
// compared equal.
TEST(PackParts, OnlyTheOriginalIsRefusedAsTheOriginal) {
    TempDir dir;
    const fs::path demo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";
    const fs::path model = exportForPacking(demo, dir.path() / "export", ExportFormat::Glb);
    fs::copy_file(demo, dir.path() / "original.pak");
    fs::create_symlink(dir.path() / "original.pak", dir.path() / "link.pak");
    struct Case {
        fs::path original, out;
        bool refused;
    };
    const std::vector<Case> cases{
        {dir.path() / "original.pak", dir.path() / "original.pak", true},
        {dir.path() / "original.pak", dir.path() / "link.pak", true},
        {dir.path() / "original.pak", dir.path() / "sub" / ".." / "original.pak", true},
        {dir.path() / (std::string(300, 'a') + ".pak"),
         dir.path() / (std::string(300, 'b') + ".pak"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.string());
        PackOptions options;
        options.model = model;
        options.original = c.original;
        options.out = c.out;
        try {
            packModel(options);
            ADD_FAILURE() << "packed";
        } catch (const PakError& error) {
            // A refused original is a wrong request; a name too long to open is a file error.
            EXPECT_EQ(kindName(error.kind()),
                      kindName(c.refused ? ErrorKind::WrongRequest : ErrorKind::File))
                << error.what();
            if (c.refused) {
                EXPECT_NE(std::string(error.what()).find("cannot replace the original"),
                          std::string::npos);
            }
        }
    }
    EXPECT_EQ(readFileBytes(dir.path() / "original.pak"), readFileBytes(demo));
}

}  // namespace

}  // namespace pak
