/*
 * Reads one object of a package into an ObjectMesh block by block, name and header values first,
 * then the texture table, vertices, normals and polygons, bounds-checking each block before it is
 * read. It also explains why a polygon's byte-offset references are not whole records. readParts
 * does the reading and moves a Part variable along with it. readObjectMesh lets a PakError leave,
 * while readObjectMeshUntilFault catches it, stores the part and the exception in the mesh and
 * empties that part and every later one through clearFrom. The header must come first, since it
 * gives the block offsets and counts.
 */
#include "model/ObjectMesh.h"

#include <optional>
#include <string>
#include <utility>

#include "model/GroupObjects.h"
#include "model/PackageBounds.h"
#include "model/PakReader.h"

namespace pak {

namespace {

// The vector is cleared before the bounds check, so a block that fails is left empty, and the
// check runs before resize, so no room is made for a count the package cannot hold; records are
// then read one after another from `start`.
template <typename Record, typename ReadRecord>
void readBlock(PakReader& pak, int64_t start, int32_t count, int recordSize, const char* what,
               const std::string& label, std::vector<Record>& records, ReadRecord readRecord) {
    records.clear();
    requireRecordsInPackage(pak, start, count, recordSize, what, label);
    if (count <= 0) {
        return;
    }
    pak.setPosition(start);
    records.resize(static_cast<size_t>(count));
    for (Record& record : records) {
        record = readRecord(pak);
    }
}

// Relies on the enum's declared order: Header and TextureTable clear all four vectors, Polygons
// clears only the polygons, and Complete clears nothing.
void clearFrom(ObjectMesh& mesh, ObjectMesh::Part part) {
    using Part = ObjectMesh::Part;
    if (part <= Part::TextureTable)
        mesh.textures.clear();
    if (part <= Part::Vertices)
        mesh.vertices.clear();
    if (part <= Part::Normals)
        mesh.normals.clear();
    if (part <= Part::Polygons)
        mesh.polygons.clear();
}

// Reads the parts in order; `part` follows the reading, so that a throw leaves it naming the part
// that failed.
void readParts(PakReader& pak, int64_t objectOffset, std::string_view label, ObjectMesh& mesh,
               ObjectMesh::Part& part) {
    using Part = ObjectMesh::Part;
    // These are set before any read so that a reused mesh names this object even when the header
    // check throws; only readObjectMeshUntilFault's catch lowers readUpTo again.
    mesh.package = pak.path().string();
    mesh.label =
        label.empty() ? "the object at offset " + std::to_string(objectOffset) : std::string(label);
    mesh.objectOffset = objectOffset;
    mesh.fault = nullptr;
    mesh.readUpTo = Part::Complete;
    clearFrom(mesh, Part::Header);

    part = Part::Header;
    // One check covers the name and every 4-byte header value.
    requireInPackage(pak, objectOffset + pak::kObjectNameOffset,
                     pak::kObjectNameSize + 4 * pak::kObjectHeaderValues,
                     "the name and header values of " + mesh.label);
    pak.setPosition(objectOffset + pak::kObjectNameOffset);
    mesh.nameField = pak.readChars(pak::kObjectNameSize);
    for (int32_t& value : mesh.headerValues) {
        value = pak.readInt32();
    }
    mesh.textureTableOffset = objectOffset + pak::kObjectTextureTableOffset;
    // The texture table lies at a fixed distance from the object; the other blocks lie where
    // header values, taken relative to the object offset, say.
    mesh.vertexOffset = objectOffset + mesh.headerValue(pak::kVertexOffset);
    mesh.normalOffset = objectOffset + mesh.headerValue(pak::kNormalOffset);
    mesh.polygonOffset = objectOffset + mesh.headerValue(pak::kPolyOffset);

    part = Part::TextureTable;
    readBlock(pak, mesh.textureTableOffset, mesh.headerValue(pak::kNoOfObjTextures),
              pak::kObjectTextureEntrySize, "object texture entries", mesh.label, mesh.textures,
              readObjectTextureEntry);
    part = Part::Vertices;
    readBlock(pak, mesh.vertexOffset, mesh.headerValue(pak::kNoOfVerts), pak::kVertexRecordSize,
              "vertices", mesh.label, mesh.vertices, readVertexRecord);
    part = Part::Normals;
    readBlock(pak, mesh.normalOffset, mesh.headerValue(pak::kNoOfNormals), pak::kNormalRecordSize,
              "normals", mesh.label, mesh.normals, readNormalRecord);
    part = Part::Polygons;
    readBlock(pak, mesh.polygonOffset, mesh.headerValue(pak::kNoOfPolys), pak::kPolygonRecordSize,
              "polygons", mesh.label, mesh.polygons, readPolygonRecord);
    part = Part::Complete;
}

}  // namespace

std::string_view ObjectMesh::name() const {
    return cutAtNul(nameField);
}

std::string_view ObjectMesh::textureName(size_t slot) const {
    if (slot >= textures.size()) {
        return {};
    }
    return cutAtNul(textures[slot].nameField);
}

void readObjectMesh(PakReader& pak, int64_t objectOffset, std::string_view label,
                    ObjectMesh& mesh) {
    // `part` is not looked at afterwards: a PakError reaches the caller with readUpTo still
    // Complete and fault empty.
    ObjectMesh::Part part = ObjectMesh::Part::Header;
    readParts(pak, objectOffset, label, mesh, part);
}

ObjectMesh readObjectMesh(PakReader& pak, int64_t objectOffset, std::string_view label) {
    ObjectMesh mesh;
    readObjectMesh(pak, objectOffset, label, mesh);
    return mesh;
}

void readObjectMeshUntilFault(PakReader& pak, int64_t objectOffset, std::string_view label,
                              ObjectMesh& mesh) {
    ObjectMesh::Part part = ObjectMesh::Part::Header;
    try {
        readParts(pak, objectOffset, label, mesh, part);
    } catch (const PakError&) {
        mesh.readUpTo = part;
        mesh.fault = std::current_exception();
        clearFrom(mesh, part);
    }
}

void readObjectRow(PakReader& pak, const GroupObjects& objects, int rowNo, ObjectMesh& mesh) {
    readObjectMeshUntilFault(pak, objects.row(rowNo).offset, "object row " + std::to_string(rowNo),
                             mesh);
}

namespace {

// Why `reference` is not a whole record of its table (`records` names the records), or
// nothing when it is one.
std::optional<std::string> referenceProblem(int32_t reference, int recordSize, size_t count,
                                            const char* records) {
    // The tests run in order and only the first failing one is told: with 12-byte records and 5 of
    // them, -12 is negative, 13 is not whole, and 60, index 5, lies beyond.
    if (reference < 0) {
        return "is negative";
    }
    if (reference % recordSize != 0) {
        return "is not a whole " + std::to_string(recordSize) + "-byte record";
    }
    if (static_cast<size_t>(reference / recordSize) >= count) {
        return "lies beyond the " + std::to_string(count) + " " + records;
    }
    return std::nullopt;
}

}  // namespace

std::string polygonReferenceProblem(const ObjectMesh& mesh, size_t polygonIndex,
                                    PolygonReferences which) {
    const PolygonRecord& polygon = mesh.polygons.at(polygonIndex);
    // The first reference of the polygon that is not a whole record, in the order of the record.
    std::string message;
    auto check = [&](const char* what, int corner, int32_t reference, int recordSize, size_t count,
                     const char* records) {
        // Once a problem is recorded later references are skipped, so the message names the first
        // in the order texture, then the vertex and normal of corners 1, 2 and 3.
        std::optional<std::string> problem =
            message.empty() ? referenceProblem(reference, recordSize, count, records)
                            : std::nullopt;
        if (problem) {
            // Corner 0 marks the texture reference, whose message names no corner.
            message = std::string(what) + " reference " + std::to_string(reference) +
                      (corner > 0 ? " of corner " + std::to_string(corner) : "") + " " + *problem;
        }
    };
    if (which != PolygonReferences::Corners) {
        check("texture", 0, polygon.textureRef, pak::kObjectTextureEntrySize, mesh.textures.size(),
              "entries of the texture table");
    }
    for (size_t c = 0; c < 3 && which != PolygonReferences::Texture; ++c) {
        const int corner = static_cast<int>(c) + 1;
        check("vertex", corner, polygon.vertexRefs[c], pak::kVertexRecordSize, mesh.vertices.size(),
              "vertices");
        check("normal", corner, polygon.normalRefs[c], pak::kNormalRecordSize, mesh.normals.size(),
              "normals");
    }
    return message.empty() ? "every reference is a whole record" : message;
}

}  // namespace pak
