#include "pack/PackPlan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/PakReader.h"
#include "pack/ModelReading.h"
#include "pack/OriginalPackage.h"
#include "pack/PackRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackCases.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Action = PlannedObject::Action;
using Match = PlannedObject::Match;
using Kind = ObjectDifference::Kind;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

size_t nodeNamed(const json& document, const std::string& name) {
    for (size_t i = 0; i < document["nodes"].size(); ++i) {
        if (document["nodes"][i]["name"] == name) {
            return i;
        }
    }
    throw std::runtime_error("no node " + name);
}

// The plan of the demo's group 0 exported as .gltf, its JSON and its buffer edited by `edit`.
PackPlan planOfEdit(const TempDir& dir, const std::function<void(json&, std::string&)>& edit) {
    const fs::path model = exportForPacking(kDemo, dir.path(), ExportFormat::Gltf);
    json document = json::parse(readFileBytes(model));
    const fs::path binFile = model.parent_path() / document["buffers"][0]["uri"].get<std::string>();
    std::string bin = readFileBytes(binFile);
    edit(document, bin);
    std::ofstream(model, std::ios::trunc) << document.dump();
    std::ofstream(binFile, std::ios::binary | std::ios::trunc) << bin;
    ModelScene scene = readModel(model);
    const std::string bytes = readOriginal(kDemo);
    PakReader pak(kDemo, bytes);
    pak.setStrict(true);
    return planPack(model, scene, pak, bytes, readOriginalPackage(pak), 0, 1.0);
}

// The normals of mesh `mesh`'s first primitive point the other way.
void turnNormalsOver(const json& d, std::string& bin, size_t mesh) {
    const json& accessor =
        d["accessors"][d["meshes"][mesh]["primitives"][0]["attributes"]["NORMAL"].get<size_t>()];
    const json& view = d["bufferViews"][accessor["bufferView"].get<size_t>()];
    const size_t first =
        view.value("byteOffset", size_t{0}) + accessor.value("byteOffset", size_t{0});
    for (size_t i = 0; i < 3 * accessor["count"].get<size_t>(); ++i) {
        float value;
        std::memcpy(&value, bin.data() + first + 4 * i, 4);
        value = -value;
        std::memcpy(bin.data() + first + 4 * i, &value, 4);
    }
}

// One object renamed as Blender renames a copy, one moved, one deleted, one left alone and one
// added: each is planned with how its name met the group's and what differs.
TEST(PackPlan, NamesEachObjectsFateAndWhy) {
    TempDir dir;
    const PackPlan plan = planOfEdit(dir, [](json& d, std::string&) {
        d["nodes"][nodeNamed(d, "HULL")]["name"] = "HULL.001";
        d["nodes"][nodeNamed(d, "WING_L")]["translation"] = {2, 0, 0};
        auto& roots = d["scenes"][0]["nodes"];
        roots.erase(std::find(roots.begin(), roots.end(), nodeNamed(d, "WING_R")));
        json copy = d["nodes"][nodeNamed(d, "ENGINES")];
        copy["name"] = "ENGINES.001";
        copy["translation"] = {0, 5, 0};
        d["nodes"].push_back(copy);
        roots.push_back(d["nodes"].size() - 1);
    });
    struct Expected {
        Action action;
        std::optional<size_t> row, modelObject;
        Match match;
        ObjectDifference difference;
        bool hasRecord;
    };
    // The scene's objects: HULL.001, WING_L, ENGINES, ENGINES.001.
    const std::vector<Expected> expected{
        {Action::Kept, 0, 0, Match::WithoutNumberSuffix, {}, false},
        // WING_L: its 6 vertices moved 2 units.
        {Action::Replaced, 1, 1, Match::SameName, {Kind::Positions, 0, 6, 2.0}, true},
        {Action::Removed, 2, std::nullopt, Match::None, {}, false},
        {Action::Kept, 3, 2, Match::SameName, {}, false},
        {Action::Added, std::nullopt, 3, Match::None, {}, true},
    };
    ASSERT_EQ(plan.objects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const PlannedObject& object = plan.objects[i];
        EXPECT_EQ(object.action, expected[i].action);
        EXPECT_EQ(object.row, expected[i].row);
        EXPECT_EQ(object.modelObject, expected[i].modelObject);
        EXPECT_EQ(object.match, expected[i].match);
        EXPECT_EQ(object.difference, expected[i].difference);
        EXPECT_EQ(!object.record.empty(), expected[i].hasRecord);
    }
    // The textures of the objects packed, each met by its own name and unchanged.
    ASSERT_EQ(plan.textures.size(), 3u);
    const std::vector<std::string> names{"HULL.PCX", "CANOPY.PCX", "ENGINE.PCX"};
    for (size_t t = 0; t < names.size(); ++t) {
        SCOPED_TRACE(names[t]);
        EXPECT_EQ(plan.textures[t].name, names[t]);
        EXPECT_EQ(plan.textures[t].action, PlannedTexture::Action::Kept);
        EXPECT_EQ(plan.textures[t].entry, t);
        EXPECT_EQ(plan.textures[t].match, PlannedTexture::Match::SameName);
        EXPECT_TRUE(plan.textures[t].bytes.empty());
    }
}

// What differs is told apart: the texture coordinates, the normals, the texture, the number of
// triangles; the first triangle that differs is named, and how much differs is counted: of
// WING_L's 6 vertices, one has texture coordinates 0, 0; its 6 normals and 6 triangles.
TEST(PackPlan, TellsWhatDiffersInAReplacedObject) {
    struct Case {
        std::string name;
        std::function<void(json&, std::string&)> edit;
        ObjectDifference difference;
    };
    // The demo's WING_L is node 1, its mesh 1 with one primitive; its accessors hold
    // positions, normals, texture coordinates and indices.
    const std::vector<Case> cases{
        {"texture coordinates",
         [](json& d, std::string&) {
             d["meshes"][1]["primitives"][0]["attributes"].erase("TEXCOORD_0");
         },
         {Kind::TexCoords, 0, 0, 0, 5}},
        {"normals",
         [](json& d, std::string& bin) { turnNormalsOver(d, bin, 1); },
         {Kind::Normals, 0, 0, 0, 0, 6}},
        {"a texture",
         [](json& d, std::string&) { d["meshes"][1]["primitives"][0]["material"] = 2; },
         {Kind::Texture, 0, 0, 0, 0, 0, 6}},
        {"a triangle less",
         [](json& d, std::string&) {
             json& primitive = d["meshes"][1]["primitives"][0];
             d["accessors"][primitive["indices"].get<size_t>()]["count"] =
                 d["accessors"][primitive["indices"].get<size_t>()]["count"].get<int>() - 3;
         },
         {Kind::Triangles, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const PackPlan plan = planOfEdit(dir, c.edit);
        ASSERT_EQ(plan.objects.size(), 4u);
        EXPECT_EQ(plan.objects[1].action, Action::Replaced);
        EXPECT_EQ(plan.objects[1].difference, c.difference);
    }
}

}  // namespace

}  // namespace pak
