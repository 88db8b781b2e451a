#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "pack/PackNames.h"
#include "pack/PackRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

TEST(PackParts, ObjectsMatchByNameThenWithoutBlenderSuffixes) {
    const std::vector<std::string> fields{std::string("HULL\0\0\0\0", 8), "WING    ",
                                          std::string("HULL\0\0\0\0", 8), "GONE    "};
    const std::vector<std::string> model{"HULL.001", "HULL", "WING", "EXTRA"};
    const std::vector<std::optional<size_t>> matches = matchObjectsByName(fields, model);
    EXPECT_EQ(matches, (std::vector<std::optional<size_t>>{1, 2, 0, std::nullopt}));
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

}  // namespace

}  // namespace pak
