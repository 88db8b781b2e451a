/*
 * Checks, edit by edit, that changes made to an exported glTF of the demo package's group 0 reach
 * the repacked package and that nothing else changes. Each Edit case holds four things: a function
 * that alters a fresh EditedDemo's JSON or its PNGs, the names of the objects and textures it may
 * change, the expected counts from the pack summary, and a final check that compares the package
 * before and after. The test loop exports, edits, packs through EditedDemo::pack and rereads the
 * output. It then holds every unlisted object to sameObject and every unlisted texture to
 * unchanged pixels.
 */
#include "pack/PackRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "tests/support/FileText.h"
#include "tests/support/PackCases.h"
#include "tests/support/TempDir.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

using Package = PackageGroup;

// Compares two objects field by field rather than as whole structs. It checks the name and the
// header values, then packs the listed fields of each vertex, normal and polygon into an array, so
// two meshes match only if every listed value is equal.
bool sameObject(const ObjectMesh& a, const ObjectMesh& b) {
    auto vertex = [](const VertexRecord& v) { return std::array{v.x, v.y, v.z, v.u, v.v}; };
    auto normal = [](const NormalRecord& n) { return std::array{n.nx, n.ny, n.nz}; };
    auto polygon = [](const PolygonRecord& p) {
        return std::array{p.textureRef,    p.vertexRefs[0], p.vertexRefs[1], p.vertexRefs[2],
                          p.normalRefs[0], p.normalRefs[1], p.normalRefs[2]};
    };
    // The four-iterator std::equal also returns false when the two lists differ in length, so an
    // object that gained or lost a vertex never counts as the same.
    auto same = [](const auto& x, const auto& y, auto key) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [&](const auto& p, const auto& q) { return key(p) == key(q); });
    };
    return a.nameField == b.nameField && a.headerValues == b.headerValues &&
           same(a.vertices, b.vertices, vertex) && same(a.normals, b.normals, normal) &&
           same(a.polygons, b.polygons, polygon);
}

// The demo's group 0 exported as .gltf (JSON, .bin and PNGs), edited, and packed.
struct EditedDemo {
    TempDir dir;
    fs::path model;
    json document;

    // Exports into the temporary folder, which lives as long as this object, and keeps the parsed
    // JSON so that edits can be made in memory before pack writes it back.
    EditedDemo() {
        model = exportForPacking(kDemo, dir.path(), ExportFormat::Gltf);
        document = json::parse(readFileBytes(model));
    }
    // Searches the nodes array by name and returns the first match's index. It throws when no node
    // has the name, so a misspelt name fails the case loudly instead of editing node 0.
    size_t node(const std::string& name) const {
        for (size_t i = 0; i < document["nodes"].size(); ++i) {
            if (document["nodes"][i]["name"] == name) {
                return i;
            }
        }
        throw std::runtime_error("no node " + name);
    }
    // Exported textures sit beside the model as the texture name plus ".png", so "CANOPY.PCX"
    // gives CANOPY.PCX.png; overwriting that file is how a case paints a texture.
    fs::path image(const std::string& textureName) const {
        return model.parent_path() / (textureName + ".png");
    }
    PackSummary pack(const fs::path& out) {
        // The temporary stream is flushed and closed at the end of this statement, so the edited
        // JSON is on disk before packInto reads the model.
        std::ofstream(model, std::ios::trunc) << document.dump();
        return packInto(model, kDemo, out);
    }
};

struct Edit {
    std::string name;
    std::function<void(EditedDemo&)> make;
    // Which objects and textures must differ from the original (by name); all others must not.
    std::vector<std::string> changedObjects;
    std::vector<std::string> changedTextures;
    std::string summary;  // the counts of the summary line
    std::function<void(const Package& before, const Package& after)> check;
};

// Keeps the part of the summary line before " ->", so "objects 3 kept, ... 0 added -> out.pak"
// gives just the counts and the output path never enters the comparison; a line with no " ->" is
// kept whole, since find returns npos.
std::string counts(const PackSummary& summary) {
    std::string line = summary.line();
    return line.substr(0, line.find(" ->"));
}

TEST(PackEdits, EachEditLandsInThePackageAndNothingElseChanges) {
    const Package before = readPackageGroup(kDemo);
    const std::vector<Edit> edits{
        {"move an object",
         [](EditedDemo& d) {
             // Moving WING_L changes only its vertices, so the summary expects it as the one
             // replaced object.
             d.document["nodes"][d.node("WING_L")]["translation"] = {2, 0, 0};
         },
         {"WING_L"},
         {},
         "objects 3 kept, 1 replaced, 0 added, 0 removed; textures 3 kept, 0 replaced, 0 added",
         [](const Package& was, const Package& now) {
             // The frame's +X is the package's -x.
             const ObjectMesh& a = *was.object("WING_L");
             const ObjectMesh& b = *now.object("WING_L");
             ASSERT_EQ(a.polygons.size(), b.polygons.size());
             // Each moved vertex must match some original vertex that is 2 lower in x, with all
             // other fields equal; the polygon count check above ensures that no triangles were
             // dropped.
             for (const VertexRecord& v : b.vertices) {
                 EXPECT_TRUE(
                     std::any_of(a.vertices.begin(), a.vertices.end(), [&](const VertexRecord& w) {
                         return w.x - 2 == v.x && w.y == v.y && w.z == v.z && w.u == v.u &&
                                w.v == v.v;
                     }));
             }
         }},
        {"scale an object",
         [](EditedDemo& d) {
             d.document["nodes"][d.node("ENGINES")]["scale"] = {2, 2, 2};
         },
         {"ENGINES"},
         {},
         "objects 3 kept, 1 replaced, 0 added, 0 removed; textures 3 kept, 0 replaced, 0 added",
         [](const Package& was, const Package& now) {
             const ObjectMesh& a = *was.object("ENGINES");
             const ObjectMesh& b = *now.object("ENGINES");
             EXPECT_EQ(b.polygons.size(), a.polygons.size());
             // Scaling by 2 about the origin doubles each coordinate, so the first vertex's x
             // serves as a sample.
             EXPECT_EQ(b.vertices.front().x, 2 * a.vertices.front().x);
         }},
        {"delete an object",
         [](EditedDemo& d) {
             auto& nodes = d.document["scenes"][0]["nodes"];
             // Only the scene's root list loses the node, and the node itself stays in "nodes";
             // the expected removal therefore depends on what the scene reaches, not on every node
             // listed.
             nodes.erase(std::find(nodes.begin(), nodes.end(), d.node("WING_R")));
         },
         {"WING_R"},
         {},
         "objects 3 kept, 0 replaced, 0 added, 1 removed; textures 3 kept, 0 replaced, 0 added",
         [](const Package&, const Package& now) {
             // Four objects minus WING_R leaves three.
             EXPECT_EQ(now.objects.size(), 3u);
             EXPECT_EQ(now.object("WING_R"), nullptr);
         }},
        {"add an object",
         [](EditedDemo& d) {
             // The copy keeps ENGINES's mesh index, so it shares that mesh's polygons and
             // material, and it is moved 5 along y. It is also appended to the scene's roots so
             // that it is reached.
             json copy = d.document["nodes"][d.node("ENGINES")];
             copy["name"] = "ENGINES.001";
             copy["translation"] = {0, 5, 0};
             d.document["nodes"].push_back(copy);
             d.document["scenes"][0]["nodes"].push_back(d.document["nodes"].size() - 1);
         },
         {},
         {},
         "objects 4 kept, 0 replaced, 1 added, 0 removed; textures 3 kept, 0 replaced, 0 added",
         [](const Package& was, const Package& now) {
             // Four original objects plus the copy; the test expects the new one at the end.
             ASSERT_EQ(now.objects.size(), 5u);
             const ObjectMesh& added = now.objects.back();
             // Blender's suffix dropped, the copy takes the next name the group does not have.
             EXPECT_EQ(added.nameField, "ENGINES1");
             EXPECT_EQ(added.polygons.size(), was.object("ENGINES")->polygons.size());
             EXPECT_EQ(added.textureName(0), "HULL.PCX");
             EXPECT_EQ(added.headerValue(1), 0);  // fields it cannot know are zero
         }},
        {"paint into a paletted texture",
         [](EditedDemo& d) {
             // Texture 1 is the one exported as CANOPY.PCX.png. Rows and columns 4 to 11 form an
             // 8x8 square that is set to palette index 7 and written back with the original
             // palette, so (5,5) inside the square must read 7.
             TextureImage canopy = readPackageGroup(kDemo).textures[1];
             for (int y = 4; y < 12; ++y) {
                 for (int x = 4; x < 12; ++x) {
                     canopy.pixels[static_cast<size_t>(y * canopy.width + x)] = 7;
                 }
             }
             std::ofstream(d.image("CANOPY.PCX"), std::ios::binary | std::ios::trunc)
                 << encodeIndexedPng("canopy", canopy.width, canopy.height, canopy.pixels,
                                     canopy.palette);
         },
         {},
         {"CANOPY.PCX"},
         "objects 4 kept, 0 replaced, 0 added, 0 removed; textures 2 kept, 1 replaced, 0 added",
         [](const Package&, const Package& now) { EXPECT_EQ(now.textures[1].index(5, 5), 7); }},
        {"paint into one texture through two materials whose names differ in case",
         [](EditedDemo& d) {
             // CANOPY.PCX painted with 7, and a "canopy.pcx" on WING_L painted with 9: the
             // texture is replaced once, by the first material's image.
             TextureImage canopy = readPackageGroup(kDemo).textures[1];
             // One pixel buffer is reused, so the second image is the first with the square
             // repainted from 7 to 9; only that index differs between the two files.
             for (const auto& [index, file] :
                  {std::pair<uint8_t, std::string>{7, "CANOPY.PCX.png"}, {9, "canopy-b.png"}}) {
                 for (int y = 4; y < 12; ++y) {
                     for (int x = 4; x < 12; ++x) {
                         canopy.pixels[static_cast<size_t>(y * canopy.width + x)] = index;
                     }
                 }
                 std::ofstream(d.model.parent_path() / file, std::ios::binary | std::ios::trunc)
                     << encodeIndexedPng("canopy", canopy.width, canopy.height, canopy.pixels,
                                         canopy.palette);
             }
             // Appends an image, a texture and the material "canopy.pcx" in that order, each
             // pointing at the one before by its last index, then gives WING_L's first primitive
             // the new material. WING_L therefore counts as replaced, while CANOPY.PCX is replaced
             // just once.
             d.document["images"].push_back({{"uri", "canopy-b.png"}});
             d.document["textures"].push_back({{"source", d.document["images"].size() - 1}});
             d.document["materials"].push_back(
                 {{"name", "canopy.pcx"},
                  {"pbrMetallicRoughness",
                   {{"baseColorTexture", {{"index", d.document["textures"].size() - 1}}}}}});
             const size_t mesh = d.document["nodes"][d.node("WING_L")]["mesh"];
             d.document["meshes"][mesh]["primitives"][0]["material"] =
                 d.document["materials"].size() - 1;
         },
         {"WING_L"},
         {"CANOPY.PCX"},
         "objects 3 kept, 1 replaced, 0 added, 0 removed; textures 2 kept, 1 replaced, 0 added",
         [](const Package&, const Package& now) { EXPECT_EQ(now.textures[1].index(5, 5), 7); }},
        {"paint into a texture as RGBA",
         [](EditedDemo& d) {
             // Texture 2 is ENGINE.PCX. A palette holds three bytes per entry, so entry 200 starts
             // at byte 600, and that entry's colour is what the corner is painted with as RGBA.
             const TextureImage engine = readPackageGroup(kDemo).textures[2];
             const std::array<uint8_t, 3> colour200{
                 engine.palette[3 * 200], engine.palette[3 * 200 + 1], engine.palette[3 * 200 + 2]};
             std::ofstream(d.image("ENGINE.PCX"), std::ios::binary | std::ios::trunc)
                 << encodeRgbaPng("engine", engine.width, engine.height,
                                  withCornerPainted(engine, colour200));
         },
         {},
         {"ENGINE.PCX"},
         "objects 4 kept, 0 replaced, 0 added, 0 removed; textures 2 kept, 1 replaced, 0 added",
         [](const Package& was, const Package& now) {
             const TextureImage& a = was.textures[2];
             const TextureImage& b = now.textures[2];
             // Since the painted colour is already in the palette, the check expects the palette
             // unchanged, pixel (1,1) showing entry 200, and (10,10) keeping its index.
             EXPECT_EQ(b.palette, a.palette);
             EXPECT_EQ(b.rgb(1, 1),
                       (std::array<uint8_t, 3>{a.palette[600], a.palette[601], a.palette[602]}));
             EXPECT_EQ(b.index(10, 10), a.index(10, 10));
         }},
        {"paint into a texture as RGBA in a colour its palette lacks",
         [](EditedDemo& d) {
             // Same as the previous case except for the corner colour, which the original palette
             // lacks, so the texture must get a palette of its own.
             const TextureImage engine = readPackageGroup(kDemo).textures[2];
             std::ofstream(d.image("ENGINE.PCX"), std::ios::binary | std::ios::trunc)
                 << encodeRgbaPng("engine", engine.width, engine.height,
                                  withCornerPainted(engine, kYellowNoPaletteHas));
         },
         {},
         {"ENGINE.PCX"},
         "objects 4 kept, 0 replaced, 0 added, 0 removed; textures 2 kept, 1 replaced, 0 added",
         [](const Package& was, const Package& now) {
             // The yellow survives on a palette of the texture's own; the rest keeps its colours.
             const TextureImage& a = was.textures[2];
             const TextureImage& b = now.textures[2];
             EXPECT_NE(b.palette, a.palette);
             // The expected colour is written out rather than taken from the original palette, and
             // (10,10) is compared by colour rather than by index, because the new palette may
             // number its entries differently.
             EXPECT_EQ(b.rgb(1, 1), (std::array<uint8_t, 3>{250, 250, 5}));
             EXPECT_EQ(b.rgb(10, 10), a.rgb(10, 10));
         }},
    };
    // Each case gets a fresh EditedDemo and output path, so no edit sees another's changes;
    // SCOPED_TRACE tags any failure with the case name.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        EditedDemo demo;
        edit.make(demo);
        const fs::path out = demo.dir.path() / "edited.pak";
        EXPECT_EQ(counts(demo.pack(out)), edit.summary);
        const Package after = readPackageGroup(out);
        // Objects listed as changed are skipped here, whether they were edited, removed or
        // replaced. Every other original object must still exist by name and pass sameObject.
        for (const ObjectMesh& object : before.objects) {
            const ObjectMesh* now = after.object(object.name());
            const bool changed = std::find(edit.changedObjects.begin(), edit.changedObjects.end(),
                                           object.name()) != edit.changedObjects.end();
            if (!changed) {
                ASSERT_NE(now, nullptr) << object.name();
                EXPECT_TRUE(sameObject(object, *now)) << object.name();
            }
        }
        // Texture names and their order must match, so textures can be compared by position; a
        // texture's pixels must differ exactly when it is listed as changed.
        ASSERT_EQ(after.textureNames, before.textureNames);
        for (size_t t = 0; t < before.textures.size(); ++t) {
            const bool changed = std::find(edit.changedTextures.begin(), edit.changedTextures.end(),
                                           before.textureNames[t]) != edit.changedTextures.end();
            EXPECT_EQ(after.textures[t].pixels == before.textures[t].pixels, !changed)
                << before.textureNames[t];
        }
        // Runs last, after the generic checks, with the package that was read before the loop as
        // "before".
        edit.check(before, after);
    }
}

}  // namespace

}  // namespace pak
