// The round trip through Blender 3.4: our GLB imported, edited by a script as a user would,
// exported with Blender's glTF exporter at its defaults, and packed back into the demo package.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "tests/support/PackCases.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";
const fs::path kScript = fs::path(PAK_SOURCE_DIR) / "tests/clients/blender_edit_for_pack.py";

using Position = std::array<int32_t, 3>;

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
        const PolygonIndices indices = findPolygonIndices(mesh, p).value();
        Triangle triangle;
        for (size_t c = 0; c < 3; ++c) {
            const VertexRecord& v = mesh.vertices[static_cast<size_t>(indices.vertices[c])];
            Position position{v.x, v.y, v.z};
            triangle[c] = {
                move ? move(position) : position,
                {v.u, v.v},
                normalInOutputFrame(mesh.normals[static_cast<size_t>(indices.normals[c])])};
        }
        auto byPosition = [](const Corner& a, const Corner& b) { return a.position < b.position; };
        std::sort(triangle.begin(), triangle.end(), byPosition);
        triangles.push_back(triangle);
    }
    std::sort(triangles.begin(), triangles.end(), [](const Triangle& a, const Triangle& b) {
        return std::tie(a[0].position, a[1].position, a[2].position) <
               std::tie(b[0].position, b[1].position, b[2].position);
    });
    return triangles;
}

// Empty when the triangles are the same: equal integer positions, texture coordinates within
// one unit and normals within one degree; otherwise what differs first.
std::string difference(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
    if (a.size() != b.size()) {
        return std::to_string(a.size()) + " triangles against " + std::to_string(b.size());
    }
    const double oneDegree = std::cos(M_PI / 180.0);
    for (size_t t = 0; t < a.size(); ++t) {
        for (size_t c = 0; c < 3; ++c) {
            const Corner& p = a[t][c];
            const Corner& q = b[t][c];
            if (p.position != q.position) {
                return "triangle " + std::to_string(t) + ": another position";
            }
            if (std::abs(p.texCoord[0] - q.texCoord[0]) > 1 ||
                std::abs(p.texCoord[1] - q.texCoord[1]) > 1) {
                return "triangle " + std::to_string(t) + ": texture coordinates beyond one unit";
            }
            if (p.normal && q.normal &&
                p.normal->x * q.normal->x + p.normal->y * q.normal->y + p.normal->z * q.normal->z <
                    oneDegree) {
                return "triangle " + std::to_string(t) + ": normals more than a degree apart";
            }
        }
    }
    return {};
}

struct BlenderEdit {
    std::string name;
    std::vector<std::string> changedObjects;   // every other object must keep its triangles
    std::vector<std::string> changedTextures;  // every other texture must keep its pixels
    std::function<void(const Group& before, const Group& after)> check;
};

std::vector<BlenderEdit> blenderEdits() {
    auto shifted = [](const Group& before, const Group& after, const char* name, Position by) {
        EXPECT_EQ(
            difference(trianglesOf(*before.object(name),
                                   [&](Position p) {
                                       return Position{p[0] + by[0], p[1] + by[1], p[2] + by[2]};
                                   }),
                       trianglesOf(*after.object(name))),
            "");
    };
    return {
        {"none",
         {},
         {},
         [](const Group& before, const Group& after) {
             EXPECT_EQ(after.objects.size(), before.objects.size());
         }},
        {"move-vertex",
         {"WING_L"},
         {},
         [](const Group& before, const Group& after) {
             // One corner position moved up by 150 (Blender's z is the package's z).
             std::vector<Position> was, now;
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
        {"move-object",
         {"WING_R"},
         {},
         [shifted](const Group& before, const Group& after) {
             // Blender's +x is the package's -x.
             shifted(before, after, "WING_R", {-300, 0, 0});
         }},
        {"scale-object",
         {"ENGINES"},
         {},
         [](const Group& before, const Group& after) {
             EXPECT_EQ(difference(trianglesOf(*before.object("ENGINES"),
                                              [](Position p) {
                                                  return Position{2 * p[0], 2 * p[1], 2 * p[2]};
                                              }),
                                  trianglesOf(*after.object("ENGINES"))),
                       "");
         }},
        {"delete-object",
         {"WING_R"},
         {},
         [](const Group&, const Group& after) {
             EXPECT_EQ(after.objects.size(), 3u);
             EXPECT_EQ(after.object("WING_R"), nullptr);
         }},
        {"add-cube",
         {},
         {},
         [](const Group&, const Group& after) {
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
        {"paint-square",
         {},
         {"HULL.PCX"},
         [](const Group& before, const Group& after) {
             const TextureImage& was = *before.texture("HULL.PCX");
             const TextureImage& now = *after.texture("HULL.PCX");
             ASSERT_EQ(now.width, was.width);
             for (int y = 0; y < was.height; ++y) {
                 for (int x = 0; x < was.width; ++x) {
                     const bool inSquare = x < 24 && y < 24;
                     // White is not in the hull's palette: its brightest colour stands in.
                     EXPECT_EQ(now.rgb(x, y) == was.rgb(x, y), !inSquare) << x << "," << y;
                     if (inSquare) {
                         EXPECT_EQ(now.index(x, y), 255);
                     }
                 }
             }
         }},
    };
}

TEST(PackThroughBlender, EachEditLandsAndNothingElseChanges) {
    if (std::system("command -v blender > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Blender is not installed";
    }
    TempDir dir;
    const fs::path glb = exportForPacking(kDemo, dir.path() / "export", ExportFormat::Glb);
    const Group before = readPackageGroup(kDemo);
    for (const BlenderEdit& edit : blenderEdits()) {
        SCOPED_TRACE(edit.name);
        const fs::path edited = dir.path() / (edit.name + ".glb");
        const std::string command = "blender -b --factory-startup --python '" + kScript.string() +
                                    "' -- '" + glb.string() + "' '" + edited.string() + "' " +
                                    edit.name + " > '" + dir.file(edit.name + ".log") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const fs::path packed = dir.path() / (edit.name + ".pak");
        packInto(edited, kDemo, packed);
        const Group after = readPackageGroup(packed);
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
        for (size_t t = 0; t < before.textures.size(); ++t) {
            const std::string& name = before.textureNames[t];
            if (std::count(edit.changedTextures.begin(), edit.changedTextures.end(), name) == 0) {
                ASSERT_NE(after.texture(name), nullptr) << name;
                EXPECT_EQ(after.texture(name)->pixels, before.textures[t].pixels) << name;
                EXPECT_EQ(after.texture(name)->palette, before.textures[t].palette) << name;
            }
        }
        edit.check(before, after);
    }
}

}  // namespace

}  // namespace pak
