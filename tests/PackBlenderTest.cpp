// The round trip through Blender 3.4: our GLB imported, edited by a script as a user would,
// exported with Blender's glTF exporter at its defaults, and packed back into the demo package:
// the dry run's plan, `diff` of the result against the demo, and `render` of the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/OutputFrame.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "pack/PackRun.h"
#include "tests/support/CliRun.h"
#include "tests/support/PackCases.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// The demo package: each case exports one of its groups as GLB, packs the edited model back into
// it and diffs the result against it.
const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";
// The Python script that Blender runs once for all cases; runBlender hands it an input path, an
// output path and an edit name for each case.
const fs::path kScript = fs::path(PAK_SOURCE_DIR) / "tests/clients/blender_edit_for_pack.py";

using Position = std::array<int32_t, 3>;

// One triangle corner in the package's integers, so positions compare exactly and texture
// coordinates within a tolerance; the normal is turned into the output frame at unit length and is
// empty when the package normal is zero.
struct Corner {
    Position position;
    std::array<int32_t, 2> texCoord;
    std::optional<FrameVector> normal;
};
using Triangle = std::array<Corner, 3>;

using Group = PackageGroup;

// The object's triangles, each with its corners in order of position, in order of positions;
// positions moved through `move` first.
std::vector<Triangle> trianglesOf(const ObjectMesh& mesh,
                                  const std::function<Position(Position)>& move = {}) {
    std::vector<Triangle> triangles;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        // value() throws std::bad_optional_access when findPolygonIndices yields nothing, so a
        // polygon whose references cannot be resolved fails the test instead of being dropped.
        const PolygonIndices indices = findPolygonIndices(mesh, p).value();
        Triangle triangle;
        for (size_t c = 0; c < 3; ++c) {
            const VertexRecord& v = mesh.vertices[static_cast<size_t>(indices.vertices[c])];
            Position position{v.x, v.y, v.z};
            // The move applies only to the position: texture coordinates and normals are compared
            // as stored, which fits cases that shift or scale an object without turning it.
            triangle[c] = {
                move ? move(position) : position,
                {v.u, v.v},
                normalInOutputFrame(mesh.normals[static_cast<size_t>(indices.normals[c])])};
        }
        // Sorting corners by position (std::array compares element by element) makes the result
        // independent of the corner a polygon starts at and of its winding: (5,0,0), (0,0,0),
        // (0,1,0) becomes (0,0,0), (0,1,0), (5,0,0). Winding is therefore not compared.
        auto byPosition = [](const Corner& a, const Corner& b) { return a.position < b.position; };
        std::sort(triangle.begin(), triangle.end(), byPosition);
        triangles.push_back(triangle);
    }
    // Ordering whole triangles by their sorted positions lets two packages match even when their
    // polygons come in another order.
    std::sort(triangles.begin(), triangles.end(), [](const Triangle& a, const Triangle& b) {
        return std::tie(a[0].position, a[1].position, a[2].position) <
               std::tie(b[0].position, b[1].position, b[2].position);
    });
    return triangles;
}

// Empty when the triangles are the same: equal integer positions, texture coordinates within
// one unit and normals within one degree; otherwise what differs first.
std::string difference(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
    // A count mismatch is reported before any corner is looked at, since the walk below pairs
    // triangles by index.
    if (a.size() != b.size()) {
        return std::to_string(a.size()) + " triangles against " + std::to_string(b.size());
    }
    // Cosine of one degree, about 0.99985: for unit normals the dot product is the cosine of their
    // angle, so a dot below it means they lie more than a degree apart.
    const double oneDegree = std::cos(M_PI / 180.0);
    for (size_t t = 0; t < a.size(); ++t) {
        for (size_t c = 0; c < 3; ++c) {
            const Corner& p = a[t][c];
            const Corner& q = b[t][c];
            if (p.position != q.position) {
                return "triangle " + std::to_string(t) + ": another position";
            }
            // Each of u and v may differ by at most one unit: 64 against 65 passes, 64 against 66
            // fails.
            if (std::abs(p.texCoord[0] - q.texCoord[0]) > 1 ||
                std::abs(p.texCoord[1] - q.texCoord[1]) > 1) {
                return "triangle " + std::to_string(t) + ": texture coordinates beyond one unit";
            }
            // A corner whose normal is empty on either side, a zero normal in its package, is not
            // compared for direction.
            if (p.normal && q.normal &&
                p.normal->x * q.normal->x + p.normal->y * q.normal->y + p.normal->z * q.normal->z <
                    oneDegree) {
                return "triangle " + std::to_string(t) + ": normals more than a degree apart";
            }
        }
    }
    // Empty means no difference; callers compare the result with "" so a failure prints what
    // differs first.
    return {};
}

// The model Blender is given: a group of the demo exported as GLB at a scale.
struct Source {
    // Group index and scale of the export; the defaulted <=> lets a Source key the std::map in the
    // test, so cases with the same source share one export.
    int16_t group = 0;
    double scale = 1.0;
    auto operator<=>(const Source&) const = default;
};

// One case of the round trip; designated initializers in blenderEdits set only the fields a case
// needs, and the rest keep their empty defaults.
struct BlenderEdit {
    std::string name{};  // the case, and the name of the files it writes
    std::string edit{};  // what blender_edit_for_pack.py does; the name when empty
    Source source{};
    std::vector<std::string> packOptions{};  // beyond the model and --into
    // When set, pack and its dry run refuse the model with this message and write nothing.
    std::string refusal{};
    std::vector<std::string> plan{};  // lines that `pack --dry-run` prints among the others
    std::vector<std::string> diff{};  // what `diff` of the demo and the packed result prints
    std::vector<std::string> changedObjects{};   // every other object must keep its triangles
    std::vector<std::string> changedTextures{};  // every other texture must keep its pixels
    // Runs last, after the shared checks, with the demo's group, the packed package's group and
    // the packed file's path.
    std::function<void(const Group& before, const Group& after, const fs::path& packed)> check{};
};

// Cases run in this order through one Blender launch; each name also names its edited GLB, packed
// package and rendered PNG.
std::vector<BlenderEdit> blenderEdits() {
    // Expects object `name` in the packed group to be the demo's object moved by `by` in package
    // units, with texture coordinates and normals unchanged.
    auto shifted = [](const Group& before, const Group& after, const char* name, Position by) {
        EXPECT_EQ(
            difference(trianglesOf(*before.object(name),
                                   [&](Position p) {
                                       return Position{p[0] + by[0], p[1] + by[1], p[2] + by[2]};
                                   }),
                       trianglesOf(*after.object(name))),
            "");
    };
    // Plan lines of an unchanged model: each of group 0's four objects is kept.
    const std::vector<std::string> allKept{"kept HULL", "kept WING_L", "kept WING_R",
                                           "kept ENGINES"};
    // The single diff line of an unchanged result; the test expects exit status 0 only for diff
    // output that starts with "same model".
    const std::string sameModel = "same model, same layout";
    return {
        {.name = "none",
         .plan = allKept,
         .diff = {sameModel},
         .check = [](const Group& before, const Group& after,
                     const fs::path&) { EXPECT_EQ(after.objects.size(), before.objects.size()); }},
        {.name = "move-vertex",
         .plan = {"replaced WING_L: 1 of 6 positions moved (largest 150 units), uv unchanged, 1 "
                  "of 6 normals turned"},
         .diff = {"group 0: changed WING_L: 1 of 6 positions moved (largest 150 units), uv "
                  "unchanged, 1 of 6 normals turned, 1 of 6 polygons differ"},
         .changedObjects = {"WING_L"},
         .check =
             [](const Group& before, const Group& after, const fs::path&) {
                 // One corner position moved up by 150 (Blender's z is the package's z).
                 std::vector<Position> was, now;
                 // Old and new positions of WING_L are collected, then the distinct new positions
                 // that were absent before: exactly one must appear, and lowering it by 150 in z
                 // must give a position the object had.
                 for (const VertexRecord& v : before.object("WING_L")->vertices) {
                     was.push_back({v.x, v.y, v.z});
                 }
                 for (const VertexRecord& v : after.object("WING_L")->vertices) {
                     now.push_back({v.x, v.y, v.z});
                 }
                 std::vector<Position> added;
                 for (const Position& p : now) {
                     if (std::find(was.begin(), was.end(), p) == was.end() &&
                         std::find(added.begin(), added.end(), p) == added.end()) {
                         added.push_back(p);
                     }
                 }
                 ASSERT_EQ(added.size(), 1u);
                 const Position below{added[0][0], added[0][1], added[0][2] - 150};
                 EXPECT_NE(std::find(was.begin(), was.end(), below), was.end());
             }},
        {.name = "move-object",
         .plan = {"replaced WING_R: 6 of 6 positions moved (largest 300 units), uv unchanged, "
                  "normals unchanged"},
         .diff = {"group 0: changed WING_R: 6 of 6 positions moved (largest 300 units), uv "
                  "unchanged, normals unchanged, 6 of 6 polygons differ"},
         .changedObjects = {"WING_R"},
         .check =
             [shifted](const Group& before, const Group& after, const fs::path&) {
                 // Blender's +x is the package's -x.
                 shifted(before, after, "WING_R", {-300, 0, 0});
             }},
        {.name = "scale-object",
         .plan = {"replaced ENGINES: 16 of 16 positions moved (largest 1283.82 units), uv "
                  "unchanged, normals unchanged"},
         .diff = {"group 0: changed ENGINES: 16 of 16 positions moved (largest 1283.82 units), "
                  "uv unchanged, normals unchanged, 24 of 24 polygons differ"},
         .changedObjects = {"ENGINES"},
         .check =
             [](const Group& before, const Group& after, const fs::path&) {
                 // The expected object is every demo coordinate doubled, e.g. (100, -50, 30)
                 // becomes (200, -100, 60).
                 EXPECT_EQ(difference(trianglesOf(*before.object("ENGINES"),
                                                  [](Position p) {
                                                      return Position{2 * p[0], 2 * p[1], 2 * p[2]};
                                                  }),
                                      trianglesOf(*after.object("ENGINES"))),
                           "");
             }},
        {.name = "delete-object",
         .plan = {"removed WING_R"},
         .diff = {"group 0: removed WING_R: 6 vertices, 6 polygons"},
         .changedObjects = {"WING_R"},
         .check =
             [](const Group&, const Group& after, const fs::path&) {
                 // Only WING_R is gone, so three of the demo's four group 0 objects remain.
                 EXPECT_EQ(after.objects.size(), 3u);
                 EXPECT_EQ(after.object("WING_R"), nullptr);
             }},
        {.name = "add-cube",
         .plan = {"added CUBE (node \"CUBE\"): 14 vertices, 12 triangles, texture PAINT.PCX "
                  "(new, 8 × 8, 2 colours)",
                  "texture PAINT.PCX added: 8 × 8, 2 colours, a palette of its own"},
         .diff = {"group 0: added CUBE: 14 vertices, 12 polygons, textures PAINT.PCX",
                  "texture PAINT.PCX added: 8 × 8"},
         .check =
             [](const Group&, const Group& after, const fs::path&) {
                 // The added cube must show PAINT.PCX in slot 0, and the texture is checked
                 // through colour relations rather than exact colours.
                 const ObjectMesh* cube = after.object("CUBE");
                 ASSERT_NE(cube, nullptr);
                 EXPECT_EQ(cube->polygons.size(), 12u);
                 EXPECT_EQ(cube->textureName(0), "PAINT.PCX");
                 const TextureImage* paint = after.texture("PAINT.PCX");
                 ASSERT_NE(paint, nullptr);
                 EXPECT_EQ(paint->width, 8);
                 // A checkerboard of two colours: neighbours differ, diagonals agree.
                 EXPECT_NE(paint->rgb(0, 0), paint->rgb(1, 0));
                 EXPECT_EQ(paint->rgb(0, 0), paint->rgb(1, 1));
             }},
        {.name = "paint-square",
         .plan = {"texture HULL.PCX replaced: 576 of 4096 pixels differ, palette kept"},
         .diff = {"texture HULL.PCX changed: 576 of 4096 pixels differ, palette unchanged"},
         .changedTextures = {"HULL.PCX"},
         .check =
             [](const Group& before, const Group& after, const fs::path&) {
                 // Every pixel is compared by colour: those in the top-left 24 × 24 square must
                 // change and take palette index 255, all others keep their colour; 24 × 24 = 576
                 // of the 4096 pixels the plan reports.
                 const TextureImage& was = *before.texture("HULL.PCX");
                 const TextureImage& now = *after.texture("HULL.PCX");
                 ASSERT_EQ(now.width, was.width);
                 for (int y = 0; y < was.height; ++y) {
                     for (int x = 0; x < was.width; ++x) {
                         const bool inSquare = x < 24 && y < 24;
                         // White is the hull palette's last colour.
                         EXPECT_EQ(now.rgb(x, y) == was.rgb(x, y), !inSquare) << x << "," << y;
                         if (inSquare) {
                             EXPECT_EQ(now.index(x, y), 255);
                         }
                     }
                 }
             }},
        {.name = "plain-red",
         .plan = {"replaced WING_L: positions unchanged, uv unchanged, normals unchanged, 6 "
                  "triangles show another texture",
                  "texture PLAINRED.PCX added: 8 × 8, 1 colour, the image's own palette",
                  "material \"PLAINRED\" has no image: texture PLAINRED.PCX is made of its base "
                  "colour #FF0000"},
         .diff = {"group 0: changed WING_L: positions unchanged, uv unchanged, normals "
                  "unchanged, 6 of 6 polygons differ, 6 polygons show another texture, textures "
                  "HULL.PCX -> PLAINRED.PCX",
                  "texture PLAINRED.PCX added: 8 × 8"},
         .changedObjects = {"WING_L"},
         .check =
             [](const Group&, const Group& after, const fs::path&) {
                 // Every polygon of WING_L must resolve to a slot naming PLAINRED.PCX, and every
                 // pixel of that texture must be pure red, the material's base colour #FF0000.
                 const ObjectMesh& wing = *after.object("WING_L");
                 for (size_t p = 0; p < wing.polygons.size(); ++p) {
                     const size_t slot =
                         static_cast<size_t>(findPolygonIndices(wing, p).value().materialSlot);
                     EXPECT_EQ(wing.textureName(slot), "PLAINRED.PCX") << p;
                 }
                 const TextureImage* red = after.texture("PLAINRED.PCX");
                 ASSERT_NE(red, nullptr);
                 for (int y = 0; y < red->height; ++y) {
                     for (int x = 0; x < red->width; ++x) {
                         EXPECT_EQ(red->rgb(x, y), (std::array<uint8_t, 3>{255, 0, 0}));
                     }
                 }
             }},
        {.name = "unscaled",
         .edit = "none",
         .source = {.scale = 0.01},
         .refusal = "the model is 0.01 times the package's size: was it exported with --scale "
                    "0.01? Pass --scale 0.01, or --scale 1 to pack it as it is"},
        {.name = "scaled",
         .edit = "none",
         .source = {.scale = 0.01},
         .packOptions = {"--scale", "0.01"},
         .plan = allKept,
         .diff = {sameModel}},
        {.name = "low-detail_lod1",
         .edit = "none",
         .source = {.group = 1},
         .plan = {"kept HULL", "kept WING_L", "kept WING_R",
                  "group 1 chosen: it meets the model best (3 of 3 objects by name, 3 by "
                  "triangle count)"},
         .diff = {sameModel}},
        {.name = "paint-quarter",
         .plan = {"texture HULL.PCX replaced: 1024 of 4096 pixels differ, new palette (the "
                  "original lacks 1 of the colours)"},
         .diff = {"texture HULL.PCX changed: 1024 of 4096 pixels differ, new palette (256 of "
                  "256 colours differ)"},
         .changedTextures = {"HULL.PCX"},
         .check =
             [](const Group& before, const Group& after, const fs::path&) {
                 // The yellow survives on the new palette; the rest keeps its colours.
                 const TextureImage& was = *before.texture("HULL.PCX");
                 // Inside the top-left quarter, width/2 × height/2 pixels (1024 of 4096), each
                 // pixel must read yellow; outside it the colour must match the demo, whatever
                 // index the new palette gives it.
                 const TextureImage& now = *after.texture("HULL.PCX");
                 ASSERT_EQ(now.width, was.width);
                 for (int y = 0; y < was.height; ++y) {
                     for (int x = 0; x < was.width; ++x) {
                         const bool inQuarter = x < was.width / 2 && y < was.height / 2;
                         EXPECT_EQ(now.rgb(x, y), (inQuarter ? std::array<uint8_t, 3>{255, 255, 0}
                                                             : was.rgb(x, y)))
                             << x << "," << y;
                     }
                 }
             }},
        {.name = "duplicate",
         .plan = {"added WING_L1 (node \"WING_L.001\"): 6 vertices, 6 triangles, texture "
                  "HULL.PCX",
                  "node \"WING_L.001\" is added as WING_L1: the group has WING_L"},
         .diff = {"group 0: added WING_L1: 6 vertices, 6 polygons, textures HULL.PCX"},
         .check =
             [](const Group&, const Group& after, const fs::path& packed) {
                 // The classic export writes one file for each object, none over another.
                 const fs::path out = packed.parent_path() / "classic";
                 // The packed package is exported again with the classic exporter into a folder
                 // beside it, to see that WING_L1 gets a file of its own.
                 const CliResult classic =
                     runCli({"export", packed.string(), "--multiple", "--out", out.string()});
                 ASSERT_EQ(classic.status, 0) << classic.err;
                 // Counts .obj files anywhere below the folder; one per object means no two
                 // objects wrote the same file.
                 size_t objFiles = 0;
                 for (const auto& entry : fs::recursive_directory_iterator(out)) {
                     objFiles += entry.path().extension() == ".obj";
                 }
                 EXPECT_EQ(objFiles, after.objects.size());
                 for (const ObjectMesh& object : after.objects) {
                     // Each object's file is expected in the "Demo Skiff" folder as NAME_lod0.obj,
                     // NAME taken from the package.
                     EXPECT_TRUE(fs::is_regular_file(out / "Demo Skiff" /
                                                     (std::string(object.name()) + "_lod0.obj")))
                         << object.name();
                 }
             }},
        {.name = "rename-material",
         .plan = {"texture STRIPES.PCX added: 16 × 16, 17 colours, the image's own palette",
                  "material \"STRIPES\" names the new texture STRIPES.PCX"},
         .diff = {"group 0: changed HULL: positions unchanged, uv unchanged, normals unchanged, "
                  "8 of 96 polygons differ, 8 polygons show another texture, textures HULL.PCX, "
                  "CANOPY.PCX, ENGINE.PCX -> HULL.PCX, CANOPY.PCX, STRIPES.PCX",
                  "group 0: changed ENGINES: positions unchanged, uv unchanged, normals "
                  "unchanged, 4 of 24 polygons differ, 4 polygons show another texture, textures "
                  "HULL.PCX, ENGINE.PCX -> HULL.PCX, STRIPES.PCX",
                  "texture STRIPES.PCX added: 16 × 16"},
         .changedObjects = {"HULL", "ENGINES"},
         .check =
             [](const Group& before, const Group& after, const fs::path&) {
                 // The new STRIPES.PCX must match ENGINE.PCX pixel for pixel over ENGINE.PCX's
                 // size, so the renamed material still carries the engine's image.
                 const TextureImage* stripes = after.texture("STRIPES.PCX");
                 ASSERT_NE(stripes, nullptr);
                 const TextureImage& engine = *before.texture("ENGINE.PCX");
                 for (int y = 0; y < engine.height; ++y) {
                     for (int x = 0; x < engine.width; ++x) {
                         EXPECT_EQ(stripes->rgb(x, y), engine.rgb(x, y)) << x << "," << y;
                     }
                 }
             }},
        {.name = "rename-object",
         .refusal = "node \"FLÜGEL_Ä\": the object \"FLÜGEL_Ä\" cannot be named in a package: a "
                    "new object's name has 1 to 8 printable ASCII characters; rename it in the "
                    "model"},
        {.name = "extras",
         .plan = {"kept WING_L",
                  "ignored: animation \"WING_LAction\", COLOR_0, TEXCOORD_1 on node \"WING_L\""},
         .diff = {sameModel}},
    };
}

// Each edit run in one Blender launch: IN OUT EDIT for each. The log goes beside them.
void runBlender(const std::vector<std::string>& words, const fs::path& log) {
    // One background launch with factory settings; --python-exit-code 1 turns an error in the
    // script into a nonzero exit. Each word is wrapped in single quotes for the shell, and all
    // output goes to the log.
    std::string command =
        "blender -b --factory-startup --python-exit-code 1 --python '" + kScript.string() + "' --";
    for (const std::string& word : words) {
        command += " '" + word + "'";
    }
    command += " > '" + log.string() + "' 2>&1";
    // std::system returns 0 only when the shell command exited with status 0; otherwise the
    // failing command is printed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Wrapping in newlines matches whole lines only: "kept HULL" is found in "a\nkept HULL\n" but not
// in "kept HULLS\n". Prefixing the text lets the first line match; a last line without a trailing
// newline never does.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(PackThroughBlender, EachEditIsPlannedLandsAndNothingElseChanges) {
    // Without a blender command on the path the test is skipped rather than failed.
    if (std::system("command -v blender > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Blender is not installed";
    }
    TempDir dir;
    const std::vector<BlenderEdit> edits = blenderEdits();
    // One export per distinct source, in folders export0, export1 and so on, numbered by how many
    // exist, so cases with the same group and scale share a GLB.
    std::map<Source, fs::path> exported;
    std::vector<std::string> blenderWords;
    for (const BlenderEdit& edit : edits) {
        if (!exported.contains(edit.source)) {
            exported[edit.source] =
                exportForPacking(kDemo, dir.path() / ("export" + std::to_string(exported.size())),
                                 ExportFormat::Glb, edit.source.group, edit.source.scale);
        }
        // Three words per case, in the order the script reads them: source GLB, edited GLB to
        // write, and the edit to apply.
        blenderWords.insert(blenderWords.end(),
                            {exported[edit.source].string(), dir.file(edit.name + ".glb"),
                             edit.edit.empty() ? edit.name : edit.edit});
    }
    // Blender runs once, before any pack, so every edited GLB exists when the loop below reaches
    // it.
    runBlender(blenderWords, dir.path() / "blender.log");
    for (const BlenderEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::string edited = dir.file(edit.name + ".glb");
        const std::string packed = dir.file(edit.name + ".pak");
        // The dry run shares every argument of the pack except --out, so its plan describes
        // exactly the run that follows.
        std::vector<std::string> pack{"pack", edited, "--into", kDemo.string()};
        pack.insert(pack.end(), edit.packOptions.begin(), edit.packOptions.end());
        std::vector<std::string> dryRun = pack;
        dryRun.push_back("--dry-run");
        pack.insert(pack.end(), {"--out", packed});

        // Both commands run before the refusal check so that a refused model can be shown to fail
        // the same way in both.
        const CliResult plan = runCli(dryRun);
        const CliResult packing = runCli(pack);
        if (!edit.refusal.empty()) {
            EXPECT_NE(plan.status, 0);
            // The message is the whole of stderr: program name, the edited file, then the refusal
            // text.
            EXPECT_EQ(plan.err, "pakexport: " + edited + ": " + edit.refusal + "\n");
            EXPECT_EQ(packing.status, plan.status);
            EXPECT_EQ(packing.err, plan.err);
            EXPECT_FALSE(fs::exists(packed));
            continue;
        }
        ASSERT_EQ(plan.status, 0) << plan.err;
        // Listed plan lines must appear somewhere in the output; lines not listed are allowed.
        for (const std::string& line : edit.plan) {
            EXPECT_TRUE(hasLine(plan.out, line)) << line << "\nnot in the plan:\n" << plan.out;
        }
        // A successful pack must print nothing to stderr.
        ASSERT_EQ(packing.status, 0) << packing.err;
        EXPECT_EQ(packing.err, "");

        const CliResult diff = runCli({"diff", kDemo.string(), packed});
        std::string diffText;
        for (const std::string& line : edit.diff) {
            diffText += line + "\n";
        }
        // The diff output must match exactly, lines in the listed order; status 0 means the same
        // model and 1 that something changed.
        EXPECT_EQ(diff.out, diffText);
        EXPECT_EQ(diff.status, diffText.starts_with("same model") ? 0 : 1) << diff.err;

        // Rendering the group the case came from must succeed with nothing on stderr.
        const CliResult render =
            runCli({"render", packed, "--group", std::to_string(edit.source.group), "--out",
                    dir.file(edit.name + ".png")});
        EXPECT_EQ(render.status, 0);
        EXPECT_EQ(render.err, "");

        // Both sides are read through the group the export used, so group 1 cases compare group 1.
        const Group before = readPackageGroup(kDemo, edit.source.group);
        const Group after = readPackageGroup(packed, edit.source.group);
        // Objects not named in changedObjects must survive under their name with the same
        // triangles; changed objects are left to the case's check.
        for (const ObjectMesh& object : before.objects) {
            const bool changes = std::count(edit.changedObjects.begin(), edit.changedObjects.end(),
                                            std::string(object.name())) > 0;
            if (!changes) {
                ASSERT_NE(after.object(object.name()), nullptr) << object.name();
                EXPECT_EQ(
                    difference(trianglesOf(object), trianglesOf(*after.object(object.name()))), "")
                    << object.name();
            }
        }
        // Textures not in changedTextures must keep their exact pixels and palette; textureNames
        // is indexed alongside textures.
        for (size_t t = 0; t < before.textures.size(); ++t) {
            const std::string& name = before.textureNames[t];
            if (std::count(edit.changedTextures.begin(), edit.changedTextures.end(), name) == 0) {
                ASSERT_NE(after.texture(name), nullptr) << name;
                EXPECT_EQ(after.texture(name)->pixels, before.textures[t].pixels) << name;
                EXPECT_EQ(after.texture(name)->palette, before.textures[t].palette) << name;
            }
        }
        if (edit.check) {
            edit.check(before, after, packed);
        }
    }
}

}  // namespace

}  // namespace pak
