#include "export/mesh/OutputMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ObjectMesh.h"

namespace pak {

namespace {

// An object of `slots` texture slots and `vertices` vertices (as many normals, the first of them
// zero), whose polygons fan out over the vertices and take the slots in turn, wound either way.
// `damaged` polygons at the start point past the vertex block and are left out.
ObjectMesh fan(int slots, int vertices, int damaged) {
    ObjectMesh mesh;
    mesh.package = "fan.pak";
    mesh.label = "object row 1";
    for (int s = 0; s < slots; ++s) {
        mesh.textures.push_back({"SKIN" + std::to_string(s) + ".PCX"});
    }
    for (int v = 0; v < vertices; ++v) {
        mesh.vertices.push_back({v * 7 % 13 * 100, v * 100, (v % 3) * 50, v * 9, v * 4});
        mesh.normals.push_back({v == 0 ? 0 : v % 5 - 2, 1000, v % 2 == 0 ? 300 : -300});
    }
    auto polygon = [](int slot, std::array<int, 3> corners, std::array<int, 3> normals) {
        PolygonRecord record;
        record.textureRef = slot * pak::kObjectTextureEntrySize;
        for (size_t c = 0; c < 3; ++c) {
            record.vertexRefs[c] = corners[c] * pak::kVertexRecordSize;
            record.normalRefs[c] = normals[c] * pak::kNormalRecordSize;
        }
        return record;
    };
    for (int p = 0; p < damaged; ++p) {
        mesh.polygons.push_back(polygon(0, {0, vertices, 1}, {0, 1, 2}));
    }
    for (int v = 1; v + 1 < vertices; ++v) {
        const int slot = v % slots;
        mesh.polygons.push_back(v % 2 == 0 ? polygon(slot, {0, v, v + 1}, {0, v, v + 1})
                                           : polygon(slot, {v + 1, v, 0}, {v, v, 0}));
    }
    return mesh;
}

void expectSameVectors(const std::vector<FrameVector>& a, const std::vector<FrameVector>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z) << i;
    }
}

void expectSameMesh(const OutputMesh& built, const OutputMesh& fresh) {
    EXPECT_EQ(built.triangles, fresh.triangles);
    ASSERT_EQ(built.primitives.size(), fresh.primitives.size());
    for (size_t p = 0; p < fresh.primitives.size(); ++p) {
        SCOPED_TRACE("primitive " + std::to_string(p));
        const OutputPrimitive& a = built.primitives[p];
        const OutputPrimitive& b = fresh.primitives[p];
        EXPECT_EQ(a.materialSlot, b.materialSlot);
        EXPECT_EQ(a.indices, b.indices);
        expectSameVectors(a.positions, b.positions);
        expectSameVectors(a.normals, b.normals);
        expectSameVectors({a.min, a.max}, {b.min, b.max});
        ASSERT_EQ(a.texCoords.size(), b.texCoords.size());
        for (size_t v = 0; v < a.texCoords.size(); ++v) {
            EXPECT_TRUE(a.texCoords[v].u == b.texCoords[v].u &&
                        a.texCoords[v].v == b.texCoords[v].v);
        }
    }
}

// The room kept from object to object is only room: a mesh built after others of more or fewer
// slots, vertices and warnings is the mesh built on its own.
TEST(OutputMesh, AMeshBuiltIntoUsedRoomIsTheMeshBuiltAlone) {
    const std::vector<ObjectMesh> objects = {fan(3, 40, 0), fan(1, 300, 2), fan(5, 12, 1),
                                             fan(2, 7, 0)};
    OutputMesh reused;
    for (size_t round = 0; round < 2; ++round) {
        for (size_t o = 0; o < objects.size(); ++o) {
            SCOPED_TRACE("object " + std::to_string(o) + ", round " + std::to_string(round));
            OutputMesh fresh;
            WarningList freshProblems;
            buildOutputMesh(objects[o], nullptr, 2.0, fresh, freshProblems);
            WarningList problems;
            buildOutputMesh(objects[o], nullptr, 2.0, reused, problems);
            expectSameMesh(reused, fresh);
            EXPECT_EQ(problems.lines(), freshProblems.lines());
        }
    }
    // The fans share their hub vertex within a slot, so there is something to share.
    OutputMesh alone;
    WarningList problems;
    buildOutputMesh(objects[0], nullptr, 1.0, alone, problems);
    EXPECT_LT(alone.primitives[0].positions.size(), alone.primitives[0].indices.size());
}

}  // namespace

}  // namespace pak
