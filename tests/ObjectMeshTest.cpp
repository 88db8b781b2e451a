/*
 * Checks readObjectMesh and its helpers against packages written by the test package builder. A
 * fixture builds a one-list package from given objects, writes it to a temporary file and opens it
 * with a strict PakReader, keeping the written bytes so a test can find each object's offset in
 * the object table. Tests read a mesh at that offset and compare its name, block offsets,
 * textures, vertices, normals and raw polygon records, turn polygon byte references into
 * zero-based record indices, and check the errors for headers, blocks and references that do not
 * fit. The last test reuses one mesh across a faulty object and a whole one to show what
 * readObjectMeshUntilFault keeps and clears.
 */
#include "model/ObjectMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/PakReader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

using builder::Object;
using builder::ObjectTexture;

// Reads four bytes at `offset` as an int32 with no bounds check, so callers pass only offsets
// inside the built package.
int32_t int32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);  // the test machine is little-endian
    return static_cast<int32_t>(value);
}

// The offset of object `j` (0-based) of the first object list, as the object table holds it.
int32_t objectOffsetOf(const std::string& bytes, int j) {
    // Offset 100 of the header is read as the position of the first object list.
    int32_t list = int32At(bytes, 100);
    // A list starts with a 12-byte header and each entry is 44 bytes (object offset plus ten
    // values), so entry j's object offset sits at list + 12 + 44·j; e.g. j = 1 in a list at 132
    // gives 188.
    return int32At(bytes, static_cast<size_t>(list) + 12 + 44 * static_cast<size_t>(j));
}

// Three textures, three vertices, two normals and three triangles, with values that differ from
// field to field so a misplaced read shows; the third texture is default-built and reads back as
// empty.
Object hull() {
    Object object;
    object.name = "HULL";
    object.textures = {ObjectTexture{"AB CD", {1, 2, 3, 4}, 0.5f, -3, 7, 100000},
                       ObjectTexture{"ABC", {0, 0, 0, 255}, -0.25f, 0, -1, -2}, ObjectTexture{}};
    object.vertices = {{1, 2, 3, 40, 0}, {-4, 5, -6, 72, 64}, {7, 8, 9, 56, 128}};
    object.normals = {{4, 5, 6}, {-1, 0, 1}};
    // The second polygon repeats the first, but its first vertex reference of 22 is half a 44-byte
    // vertex record; tests use it as a raw stored value and as the "fraction" fault.
    builder::Polygon halfway = builder::triangle(1, {1, 2, 3}, {1, 2, 1});
    halfway.vertexRefs[0] = 22;
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 2, 1}), halfway,
                       builder::triangle(2, {3, 2, 1}, {2, 2, 2})};
    return object;
}

class ObjectMeshTest : public ::testing::Test {
  protected:
    // Writes a package of `objects` and opens it.
    PakReader& open(std::vector<Object> objects) {
        builder::Package package;
        package.modelName = "Tug";
        package.lists.push_back({});
        package.lists[0].objects = std::move(objects);
        // Kept so objectOffsetOf can find where the builder put each object.
        bytes = builder::build(package);
        builder::writeFile(dir.file("test.pak"), bytes);
        // Held by pointer so the reference that open returns stays valid for the whole test;
        // strict mode is set before any read.
        reader = std::make_unique<PakReader>(dir.file("test.pak"));
        reader->setStrict(true);
        return *reader;
    }

    TempDir dir;
    std::string bytes;
    std::unique_ptr<PakReader> reader;
};

TEST_F(ObjectMeshTest, ReadsEveryBlockAsStored) {
    PakReader& pak = open({hull()});
    const int32_t offset = objectOffsetOf(bytes, 0);
    ObjectMesh mesh = readObjectMesh(pak, offset, "object row 1");

    EXPECT_TRUE(mesh.complete());
    // The name field keeps all 8 bytes with their NUL padding, while name() gives the text without
    // it.
    EXPECT_EQ(mesh.nameField, std::string("HULL\0\0\0\0", 8));
    EXPECT_EQ(mesh.name(), "HULL");
    EXPECT_EQ(mesh.objectOffset, offset);
    EXPECT_EQ(mesh.label, "object row 1");
    EXPECT_EQ(mesh.headerValue(pak::kNoOfVerts), 3);
    // The texture table starts right after the 92-byte object record; the other blocks sit at the
    // object offset plus the relative offsets stored in the header.
    EXPECT_EQ(mesh.textureTableOffset, offset + 92);
    EXPECT_EQ(mesh.vertexOffset, offset + mesh.headerValue(pak::kVertexOffset));
    EXPECT_EQ(mesh.normalOffset, offset + mesh.headerValue(pak::kNormalOffset));
    EXPECT_EQ(mesh.polygonOffset, offset + mesh.headerValue(pak::kPolyOffset));
    // the blocks follow the texture table in the builder's layout
    EXPECT_EQ(mesh.vertexOffset, offset + 92 + 3 * 28);

    ASSERT_EQ(mesh.textures.size(), 3u);
    EXPECT_EQ(mesh.textureName(0), "AB CD");
    EXPECT_EQ(mesh.textures[0].b4, 4);
    EXPECT_EQ(mesh.textures[0].f, 0.5f);
    EXPECT_EQ(mesh.textures[0].l, 100000);
    EXPECT_EQ(mesh.textureName(1), "ABC");
    EXPECT_TRUE(mesh.textures[2].isEmpty());
    EXPECT_EQ(mesh.textureName(2), "");
    // An index past the table gives an empty name, not an error.
    EXPECT_EQ(mesh.textureName(7), "");

    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1].x, -4);
    EXPECT_EQ(mesh.vertices[1].y, 5);
    EXPECT_EQ(mesh.vertices[1].z, -6);
    EXPECT_EQ(mesh.vertices[1].u, 72);
    EXPECT_EQ(mesh.vertices[1].v, 64);
    ASSERT_EQ(mesh.normals.size(), 2u);
    EXPECT_EQ(mesh.normals[1].nx, -1);
    EXPECT_EQ(mesh.normals[1].nz, 1);
    ASSERT_EQ(mesh.polygons.size(), 3u);
    // Reading keeps each reference as the stored byte offset; only findPolygonIndices turns it
    // into a record index.
    EXPECT_EQ(mesh.polygons[1].vertexRefs[0], 22);  // raw, as stored
    // Texture slot 2 from the builder is stored as (2 − 1) × 28, the texture record size, and
    // normal 2 as (2 − 1) × 16.
    EXPECT_EQ(mesh.polygons[2].textureRef, 28);
    EXPECT_EQ(mesh.polygons[2].normalRefs[0], 16);
}

TEST_F(ObjectMeshTest, PolygonIndicesAreWholeRecordsCountedFromZero) {
    PakReader& pak = open({hull()});
    ObjectMesh mesh = readObjectMesh(pak, objectOffsetOf(bytes, 0), "object row 1");
    const std::optional<PolygonIndices> third = findPolygonIndices(mesh, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->materialSlot, 1);
    // References divide by the record size: vertex refs stored as 88, 44 and 0 give {2, 1, 0}, and
    // texture ref 28 gives material slot 1.
    EXPECT_EQ(third->vertices, (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(third->normals, (std::array<int32_t, 3>{1, 1, 1}));
    const std::optional<PolygonIndices> first = findPolygonIndices(mesh, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->materialSlot, 0);
    EXPECT_EQ(first->vertices, (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(first->normals, (std::array<int32_t, 3>{0, 1, 0}));
}

// Messages count corners from 1 and name the record size of the block a reference points into.
TEST_F(ObjectMeshTest, AReferenceThatIsNoWholeRecordOfItsBlockGivesNoIndicesAndIsNamed) {
    PakReader& pak = open({hull()});
    ObjectMesh mesh = readObjectMesh(pak, objectOffsetOf(bytes, 0), "object row 1");
    struct Case {
        const char* what;
        void (*spoil)(PolygonRecord&);
        std::string message;
    };
    const Case cases[] = {
        {"fraction", [](PolygonRecord&) {},
         "vertex reference 22 of corner 1 is not a whole 44-byte record"},
        {"negative", [](PolygonRecord& p) { p.normalRefs[2] = -16; },
         "normal reference -16 of corner 3 is negative"},
        {"beyond the vertices", [](PolygonRecord& p) { p.vertexRefs[1] = 3 * 44; },
         "vertex reference 132 of corner 2 lies beyond the 3 vertices"},
        {"beyond the normals", [](PolygonRecord& p) { p.normalRefs[0] = 2 * 16; },
         "normal reference 32 of corner 1 lies beyond the 2 normals"},
        {"beyond the texture table", [](PolygonRecord& p) { p.textureRef = 3 * 28; },
         "texture reference 84 lies beyond the 3 entries of the texture table"},
        {"texture fraction", [](PolygonRecord& p) { p.textureRef = 14; },
         "texture reference 14 is not a whole 28-byte record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectMesh spoilt = mesh;
        // Every case but "fraction" first resets the halfway reference to 0, so the only fault
        // left is the one the case adds.
        if (std::string(c.what) != "fraction") {
            spoilt.polygons[1].vertexRefs[0] = 0;
        }
        c.spoil(spoilt.polygons[1]);
        EXPECT_FALSE(findPolygonIndices(spoilt, 1));
        // findPolygonIndices gives nothing for a bad reference, while polygonReferenceProblem
        // states which reference failed and why.
        EXPECT_EQ(polygonReferenceProblem(spoilt, 1, PolygonReferences::All), c.message);
    }
}

TEST_F(ObjectMeshTest, ABlockPastTheEndIsRefusedBeforeRoomIsMadeForIt) {
    Object object = hull();
    // headerOverrides is indexed by the header constant minus one. 2,000,000,000 vertices of 44
    // bytes make 88,000,000,000 bytes, beyond 32 bits; the reader weighs this against the package
    // size and throws, and the block starts at offset + 92 + 3 × 28.
    object.headerOverrides[pak::kNoOfVerts - 1] = 2000000000;
    PakReader& pak = open({object});
    const int32_t offset = objectOffsetOf(bytes, 0);
    try {
        readObjectMesh(pak, offset, "object row 1");
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
        EXPECT_EQ(std::string(error.what()),
                  dir.file("test.pak") +
                      ": the 2000000000 vertices of object row 1: 88000000000 "
                      "bytes at offset " +
                      std::to_string(offset + 92 + 84) + " run past the end of the package (" +
                      std::to_string(bytes.size()) + " bytes)");
    }
}

TEST_F(ObjectMeshTest, ANegativeBlockOffsetIsAPositionError) {
    Object object = hull();
    // A polygon offset of −100000 relative to the object lands before the file start, which is a
    // damaged package.
    object.headerOverrides[pak::kPolyOffset - 1] = -100000;
    PakReader& pak = open({object});
    EXPECT_PAK_ERROR(readObjectMesh(pak, objectOffsetOf(bytes, 0)), ErrorKind::DamagedPackage);
}

TEST_F(ObjectMeshTest, AHeaderPastTheEndNamesTheObjectByItsOffsetWithoutALabel) {
    PakReader& pak = open({hull()});
    // Twenty bytes before the end leaves no room for the 84-byte read of name and header values;
    // with no label, the message names the object by this offset.
    const int64_t past = static_cast<int64_t>(bytes.size()) - 20;
    try {
        readObjectMesh(pak, past);
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
        EXPECT_NE(std::string(error.what())
                      .find(": the name and header values of the object at offset " +
                            std::to_string(past) + ": 84 bytes at offset "),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ObjectMeshTest, ACountOfZeroOrLessGivesAnEmptyBlock) {
    Object object = hull();
    // A negative count is read like zero: no error, an empty block, and the other blocks still
    // read.
    object.headerOverrides[pak::kNoOfNormals - 1] = -5;
    object.headerOverrides[pak::kNoOfObjTextures - 1] = 0;
    PakReader& pak = open({object});
    ObjectMesh mesh = readObjectMesh(pak, objectOffsetOf(bytes, 0));
    EXPECT_TRUE(mesh.textures.empty());
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.polygons.size(), 3u);
}

TEST_F(ObjectMeshTest, UntilFaultKeepsThePartsBeforeTheFaultAndTheError) {
    Object object = hull();
    // 2^30 normals of 16 bytes run far past the end, so reading stops at the normals: textures and
    // vertices stay, normals and polygons stay empty, and readUpTo names the part that failed.
    object.headerOverrides[pak::kNoOfNormals - 1] = 1 << 30;
    PakReader& pak = open({object, hull()});
    ObjectMesh mesh;
    readObjectMeshUntilFault(pak, objectOffsetOf(bytes, 0), "object row 1", mesh);
    EXPECT_FALSE(mesh.complete());
    EXPECT_EQ(mesh.readUpTo, ObjectMesh::Part::Normals);
    EXPECT_EQ(mesh.textures.size(), 3u);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_TRUE(mesh.polygons.empty());
    // The error is stored in the mesh and thrown only when rethrowFault is called.
    EXPECT_PAK_ERROR(mesh.rethrowFault(), ErrorKind::DamagedPackage);

    // the same mesh is used again for the next object, whole
    readObjectMeshUntilFault(pak, objectOffsetOf(bytes, 1), "object row 2", mesh);
    // The second read replaces the label and blocks and leaves no fault to rethrow.
    EXPECT_TRUE(mesh.complete());
    EXPECT_EQ(mesh.label, "object row 2");
    EXPECT_EQ(mesh.normals.size(), 2u);
    EXPECT_EQ(mesh.polygons.size(), 3u);
    EXPECT_NO_THROW(mesh.rethrowFault());
}

}  // namespace

}  // namespace pak
