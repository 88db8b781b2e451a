/*
 * Tests how PolygonPlacement turns each polygon record of an ObjectMesh into a drawn face. Byte
 * references are resolved to vertex, normal and texture slots, and a slot's name is matched
 * against the package's texture list, also in other case. Faults are graded: unresolved corners
 * and faces without three different vertices are left out, while texture faults only make a face
 * untextured. PolygonFaults then gathers the faults of many polygons into one message line per
 * kind.
 */
#include "model/PolygonPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

// The texture list of a package that has one texture, HULL.PCX.
TextureList hullTextureList(const TempDir& dir) {
    builder::Package package;
    package.modelName = "List";
    package.lists.resize(1);
    package.textures = {builder::smallTexture("HULL.PCX")};
    // The texture list offset comes from the header that inspectPackage reads, and the list is
    // then read from that offset.
    const std::string path = dir.file("list.pak");
    builder::writeFile(path, builder::build(package));
    RecordingDisplay display;
    const PakHeader header = inspectPackage(path, display).header;
    PakReader pak(path);
    return TextureList::read(pak, header.textureListOffset);
}

// Four vertices, two normals, and the slots HULL.PCX, an empty one, MISSING.PCX and hull.pcx.
ObjectMesh meshWithSlots() {
    ObjectMesh mesh;
    mesh.package = "slots.pak";
    mesh.label = "object row 1";
    // Padded with NULs to eight bytes; the fault lines show it as "SLOTS".
    mesh.nameField = std::string("SLOTS\0\0\0", 8);
    mesh.polygonOffset = 1000;
    mesh.textures = {{"HULL.PCX"}, {std::string(12, '\0')}, {"MISSING.PCX"}, {"hull.pcx"}};
    mesh.vertices.resize(4);
    mesh.normals.resize(2);
    return mesh;
}

PolygonRecord polygon(int32_t textureRef, std::array<int, 3> vertices,
                      std::array<int, 3> normals = {0, 0, 1}) {
    PolygonRecord record;
    record.textureRef = textureRef;
    for (size_t c = 0; c < 3; ++c) {
        // References are byte offsets into the blocks, so an index becomes index times the record
        // size.
        record.vertexRefs[c] = vertices[c] * pak::kVertexRecordSize;
        record.normalRefs[c] = normals[c] * pak::kNormalRecordSize;
    }
    return record;
}

constexpr int32_t kEntry = pak::kObjectTextureEntrySize;

struct PlacementCase {
    const char* what;
    PolygonRecord record;
    PolygonFault fault;
    int32_t slot;
    bool hull;  // drawn with the list's HULL.PCX
};

TEST(PolygonPlacement, DrawsEveryFaceWithAreaAndResolvedCornersAndLeavesOutTheRest) {
    TempDir dir;
    const TextureList list = hullTextureList(dir);
    PolygonRecord unresolvedAndRepeated = polygon(0, {1, 1, 2});
    // Corner 3 gets byte offset 45, which does not resolve, while corners 1 and 2 repeat vertex 1:
    // the unresolved fault must win.
    unresolvedAndRepeated.vertexRefs[2] = 45;
    // The last case shows that a repeated vertex outranks a texture fault. Only
    // UnresolvedReference and RepeatedVertex leave a face out; the other faults draw it in
    // kUntexturedSlot.
    const PlacementCase cases[] = {
        {"a named slot", polygon(0, {0, 1, 2}), PolygonFault::None, 0, true},
        {"a slot named in other case", polygon(3 * kEntry, {0, 1, 2}), PolygonFault::None, 3, true},
        {"an empty slot", polygon(kEntry, {0, 1, 2}), PolygonFault::EmptyTextureEntry,
         kUntexturedSlot, false},
        {"a texture the package lacks", polygon(2 * kEntry, {0, 1, 2}),
         PolygonFault::UnknownTexture, kUntexturedSlot, false},
        {"a fractional texture reference", polygon(14, {0, 1, 2}),
         PolygonFault::TextureOutsideTable, kUntexturedSlot, false},
        {"a negative texture reference", polygon(-kEntry, {0, 1, 2}),
         PolygonFault::TextureOutsideTable, kUntexturedSlot, false},
        {"a slot past the table", polygon(4 * kEntry, {0, 1, 2}), PolygonFault::TextureOutsideTable,
         kUntexturedSlot, false},
        {"a vertex past the block", polygon(0, {0, 1, 4}), PolygonFault::UnresolvedReference,
         kUntexturedSlot, false},
        {"a normal past the block", polygon(0, {0, 1, 2}, {0, 2, 0}),
         PolygonFault::UnresolvedReference, kUntexturedSlot, false},
        {"an unresolved corner among repeated ones", unresolvedAndRepeated,
         PolygonFault::UnresolvedReference, kUntexturedSlot, false},
        {"one vertex three times", polygon(0, {3, 3, 3}), PolygonFault::RepeatedVertex,
         kUntexturedSlot, false},
        {"a repeated vertex and no texture", polygon(14, {1, 2, 1}), PolygonFault::RepeatedVertex,
         kUntexturedSlot, false},
    };
    ObjectMesh mesh = meshWithSlots();
    for (const PlacementCase& c : cases) {
        mesh.polygons.push_back(c.record);
    }
    // All cases share one mesh, so case p is polygon p.
    const PolygonPlacement placement(mesh, &list);
    for (size_t p = 0; p < std::size(cases); ++p) {
        SCOPED_TRACE(cases[p].what);
        const PlacedPolygon placed = placement.place(p);
        EXPECT_EQ(placed.fault, cases[p].fault);
        EXPECT_EQ(placed.leftOut(), cases[p].fault == PolygonFault::UnresolvedReference ||
                                        cases[p].fault == PolygonFault::RepeatedVertex);
        if (placed.leftOut()) {
            continue;
        }
        EXPECT_EQ(placed.slot, cases[p].slot);
        EXPECT_EQ(placement.texture(placed.slot), cases[p].hull ? list.find("HULL.PCX") : nullptr);
        // Placed vertices are indices, not the byte offsets of the record.
        EXPECT_EQ(placed.vertices, (std::array<int32_t, 3>{0, 1, 2}));
    }
}

// Without a texture list every named slot is taken as the package's, with no texture to draw.
TEST(PolygonPlacement, WithoutAListNamedSlotsAreDrawnFromThemselves) {
    ObjectMesh mesh = meshWithSlots();
    mesh.polygons = {polygon(2 * kEntry, {0, 1, 2}), polygon(kEntry, {0, 1, 2})};
    const PolygonPlacement placement(mesh, nullptr);
    // Without a list, MISSING.PCX at slot 2 counts as present but has no texture; an empty slot is
    // still a fault.
    EXPECT_EQ(placement.place(0).fault, PolygonFault::None);
    EXPECT_EQ(placement.place(0).slot, 2);
    EXPECT_EQ(placement.texture(2), nullptr);
    EXPECT_EQ(placement.place(1).fault, PolygonFault::EmptyTextureEntry);
}

TEST(PolygonPlacement, FaultsAreOneLinePerKindWithTheCountAndTheFirstPolygon) {
    ObjectMesh mesh = meshWithSlots();
    // Counted from 1: polygons 2 and 3 point outside the table, 4 repeats vertex 0 and 5 has an
    // empty slot. Polygon 6 names MISSING.PCX, which without a list is no fault, and 7 names
    // vertex 7 of four.
    mesh.polygons = {polygon(0, {0, 1, 2}),          polygon(14, {0, 1, 2}),
                     polygon(9 * kEntry, {0, 1, 2}), polygon(0, {0, 0, 1}),
                     polygon(kEntry, {0, 1, 2}),     polygon(2 * kEntry, {0, 1, 3}),
                     polygon(0, {0, 1, 7})};
    const PolygonPlacement placement(mesh, nullptr);
    PolygonFaults faults;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        faults.add(placement.place(p).fault, p);
    }
    EXPECT_EQ(faults.count(PolygonFault::TextureOutsideTable), 2u);
    // Offsets are 1000 plus 32 bytes per earlier polygon, so polygon 7 is at 1000 + 6 * 32 = 1192,
    // and its vertex 7 is reference 308. The lines come by kind, not by first polygon, and the
    // empty slot of polygon 5 gives no line.
    EXPECT_EQ(faults.lines(mesh),
              (std::vector<std::string>{
                  "object row 1 (\"SLOTS\"): 2 polygons name no texture of the table (first: "
                  "polygon 2 at offset 1032: texture reference 14 is not a whole 28-byte "
                  "record); they are drawn untextured",
                  "object row 1 (\"SLOTS\"): 1 polygon has a vertex or normal reference that is "
                  "no whole record (first: polygon 7 at offset 1192: vertex reference 308 of "
                  "corner 3 lies beyond the 4 vertices); it is left out",
                  "object row 1 (\"SLOTS\"): 1 polygon does not name three different vertices "
                  "(first: polygon 4 at offset 1096); it has no area and is left out"}));
}

}  // namespace

}  // namespace pak
