#pragma once

// One object of a package as plain data: its name, its texture table, its vertices, normals and
// polygons exactly as stored, and where each block lies in the package. The reader checks every
// bound once, here; nothing that uses the mesh reads the package again.

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/PakLayout.h"
#include "util/Errors.h"

namespace pak {

class GroupObjects;
class PakReader;

struct ObjectMesh {
    // The blocks of an object in the order they are read (and in which the classic export
    // shows them).
    enum class Part { Header, TextureTable, Vertices, Normals, Polygons, Complete };

    std::string package;       // the package's path, for messages
    std::string label;         // names the object in messages, e.g. "object row 3"
    int64_t objectOffset = 0;  // the offset the object table holds

    std::string nameField;                                         // the 8 raw name bytes
    std::array<int32_t, pak::kObjectHeaderValues> headerValues{};  // values #1 to #19

    // The file offsets of the blocks (object offset plus the header's block offset). A block
    // whose count is 0 or negative holds no records; its offset is kept as the header gives it.
    int64_t textureTableOffset = 0;
    int64_t vertexOffset = 0;
    int64_t normalOffset = 0;
    int64_t polygonOffset = 0;

    std::vector<ObjectTextureEntry> textures;  // the object's texture slots, slot 0 first
    std::vector<VertexRecord> vertices;
    std::vector<NormalRecord> normals;
    // Raw: the references are byte offsets into the texture table and the blocks, as stored.
    // findPolygonIndices() turns one into whole-record indices.
    std::vector<PolygonRecord> polygons;

    // Set only by readObjectMeshUntilFault: the first part that could not be read, and why.
    // Every part before it is complete; it and every later part are empty.
    Part readUpTo = Part::Complete;
    std::exception_ptr fault;

    // Header value #k (1-based, as the object table's columns number them).
    int32_t headerValue(int k) const { return headerValues[static_cast<size_t>(k - 1)]; }
    // The name cut at its first NUL.
    std::string_view name() const;
    // Texture slot `slot` (0-based) cut at its first NUL; empty for an empty slot or a slot
    // outside the table.
    std::string_view textureName(size_t slot) const;
    bool complete() const { return readUpTo == Part::Complete; }
    // Rethrows the fault of a partly read mesh; does nothing for a complete one.
    void rethrowFault() const {
        if (fault) {
            std::rethrow_exception(fault);
        }
    }
};

// Reads the object whose table offset is `objectOffset`. `label` names the object in messages
// ("object row 3"); empty gives "the object at offset N". Checks, before anything of it is read
// or room is made for it, that the name and header and then each block lie inside the package;
// a block that does not throws a damaged-package error naming the file, the
// object, the block, its offset and size. A count of 0 or less gives an empty block.
ObjectMesh readObjectMesh(PakReader& pak, int64_t objectOffset, std::string_view label = {});

// The same into `mesh`, whose vectors keep their room for the next object (for a loop over many
// objects).
void readObjectMesh(PakReader& pak, int64_t objectOffset, std::string_view label, ObjectMesh& mesh);

// Like readObjectMesh, but a fault does not throw: the mesh keeps every part read before it,
// `readUpTo` names the part that failed and `fault` holds the error. The classic export uses it
// to write what it wrote before the fault and then stop with the same error.
void readObjectMeshUntilFault(PakReader& pak, int64_t objectOffset, std::string_view label,
                              ObjectMesh& mesh);

// readObjectMeshUntilFault for object row `rowNo` (counted from 1) of `objects`: the object at
// the row's offset, named "object row N" in messages. What the classic export reads per row.
void readObjectRow(PakReader& pak, const GroupObjects& objects, int rowNo, ObjectMesh& mesh);

// A polygon as 0-based indices of whole records.
struct PolygonIndices {
    int32_t materialSlot = 0;  // into ObjectMesh::textures
    std::array<int32_t, 3> vertices{};
    std::array<int32_t, 3> normals{};
};

namespace objectmesh {

// The 0-based index of the record that `reference` (a byte offset) points at in a table of
// `count` records of `RecordSize` bytes, or -1 when it is not a whole record of the table.
template <int RecordSize>
int32_t recordIndex(int32_t reference, size_t count) {
    if (reference < 0 || reference % RecordSize != 0 ||
        static_cast<size_t>(reference / RecordSize) >= count) {
        return -1;
    }
    return reference / RecordSize;
}

// The whole-record indices of the corners of `polygon` in `mesh` (-1 for a reference that is
// none); true when every one is a whole record.
inline bool cornerIndices(const ObjectMesh& mesh, const PolygonRecord& polygon,
                          std::array<int32_t, 3>& vertices, std::array<int32_t, 3>& normals) {
    bool whole = true;
    for (size_t c = 0; c < 3; ++c) {
        vertices[c] =
            recordIndex<pak::kVertexRecordSize>(polygon.vertexRefs[c], mesh.vertices.size());
        normals[c] =
            recordIndex<pak::kNormalRecordSize>(polygon.normalRefs[c], mesh.normals.size());
        whole = whole && vertices[c] >= 0 && normals[c] >= 0;
    }
    return whole;
}

}  // namespace objectmesh

// The indices of polygon `polygonIndex` (0-based) of `mesh`, or nothing when a reference is not a
// multiple of its record size, is negative or points beyond its block (the material slot: beyond
// the texture table); polygonReferenceProblem() then says which. Inline, as it runs for every
// polygon of an export, and never throws, as damaged packages may hold millions of such polygons.
inline std::optional<PolygonIndices> findPolygonIndices(const ObjectMesh& mesh,
                                                        size_t polygonIndex) {
    using objectmesh::recordIndex;
    const PolygonRecord& polygon = mesh.polygons.at(polygonIndex);
    PolygonIndices indices;
    indices.materialSlot =
        recordIndex<pak::kObjectTextureEntrySize>(polygon.textureRef, mesh.textures.size());
    const bool corners =
        objectmesh::cornerIndices(mesh, polygon, indices.vertices, indices.normals);
    if (!corners || indices.materialSlot < 0) {
        return std::nullopt;
    }
    return indices;
}

// Which references of a polygon polygonReferenceProblem looks at.
enum class PolygonReferences { Texture, Corners, All };

// Why polygon `polygonIndex` has no whole-record indices ("vertex reference 45 of corner 3 is
// not a whole 44-byte record"): the first reference among `which` that is no whole record.
std::string polygonReferenceProblem(const ObjectMesh& mesh, size_t polygonIndex,
                                    PolygonReferences which);

}  // namespace pak
