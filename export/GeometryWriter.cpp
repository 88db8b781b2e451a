/*
 * Writes each object's mesh as OBJ text, into either the caller's group file or an object file
 * that writeObject opens and closes itself. writeObject runs the texture table, vertices, normals
 * and faces in that order. Each part first puts its lines into the display, then throws the mesh's
 * fault if reading stopped at that part. Several things carry over from object to object: the
 * vertex and normal bases in single-file mode, the last texture coordinate in the shared
 * texCoord_, and the slot names stored in textureNames_.
 */
#include "export/GeometryWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "export/NumberText.h"
#include "export/ObjWriter.h"
#include "export/TextureNameTable.h"
#include "model/ObjectMesh.h"
#include "model/ObjectTable.h"
#include "model/PakLayout.h"
#include "util/SafeName.h"
#include "util/ViewerDisplay.h"

namespace {

// A reference (a byte offset into a block) as the 1-based number of the record it points at;
// fractional when the reference is not a multiple of the record size.
double entryNumber(int32_t reference, int recordSize) {
    // Reference 40 with 20-byte records gives 3, reference 0 gives 1, and reference 30 gives 2.5,
    // which is passed on unrounded.
    return static_cast<double>(reference) / recordSize + 1;
}

// The material slot a texture number selects: the nearest integer, an exact half to the even one.
int64_t slotOf(double textureNo) {
    // Relies on the default rounding mode, so texture number 2.5 selects slot 2.
    return static_cast<int64_t>(std::nearbyint(textureNo));
}

// Throws the fault of a mesh read up to `part`: the point where the part would have been read.
void throwFaultAt(const ObjectMesh& mesh, ObjectMesh::Part part) {
    // Only the part where reading stopped throws. Parts before it are written in full and parts
    // after it are never reached.
    if (mesh.readUpTo == part) {
        mesh.rethrowFault();
    }
}

}  // namespace

GeometryWriter::GeometryWriter(const ObjectTable& table, TextureNameTable& textureNames,
                               TexCoordPair& texCoord, ViewerDisplay& display,
                               GeometryTarget target)
    : table_(table),
      textureNames_(textureNames),
      texCoord_(texCoord),
      display_(display),
      target_(std::move(target)) {
    // Multiple-file mode opens its own files, so groupFile may be null there. In single-file mode
    // writeObject writes through it unchecked.
    if (target_.mode == ExportMode::SingleFile && target_.groupFile == nullptr) {
        throw std::invalid_argument("single-file mode needs the group's OBJ file");
    }
}

void GeometryWriter::writeObject(int rowNo, const ObjectMesh& mesh) {
    // A header fault stops the object before anything of it is shown or written.
    throwFaultAt(mesh, ObjectMesh::Part::Header);
    const std::string& objectName = mesh.nameField;

    display_.setStatus("Getting texture info");
    writeTextureTable(rowNo, mesh);
    display_.addSummary("Adding group: ", objectName);

    // objectFile owns the per-object file for this call only. In single-file mode it stays empty
    // and out points at the caller's group file.
    std::optional<ObjWriter> objectFile;
    ObjWriter* out = target_.groupFile;
    if (target_.mode == ExportMode::MultipleFiles) {
        // The name is cut at its first NUL and passed through safeFileName: object "hull" in group
        // 2 gives hull_lod2.obj.
        std::string fileName =
            safeFileName(cutAtNul(objectName)) + "_lod" + std::to_string(target_.groupNo) + ".obj";
        out = &objectFile.emplace(target_.modelFolder / fileName);
        out->objectFileHead(target_.materialLibrary, objectName);
    }

    out->groupLine(objectName);
    int64_t vertexCount = writeVertices(*out, rowNo, mesh);
    int64_t normalCount = writeNormals(*out, rowNo, mesh);
    int64_t faceCount = writeFaces(*out, rowNo, mesh);

    // The running count adds vertices and faces but not normals.
    runningCount_ += vertexCount + faceCount;
    verticesWritten_ += vertexCount;
    facesWritten_ += faceCount;
    display_.advanceProgress(ProgressBar::Bar2);

    // Each object file numbers its elements from 1, so only the group file moves the bases on, by
    // the counts actually written.
    if (objectFile) {
        objectFile->close();
    } else {
        vertexBase_ += vertexCount;
        normalBase_ += normalCount;
    }
}

void GeometryWriter::writeTextureTable(int rowNo, const ObjectMesh& mesh) {
    const ObjectRow& row = table_.row(rowNo);
    display_.addDetail("Number of obj textures: " +
                       row.cells[headerValueCell(pak::kNoOfObjTextures)]);
    throwFaultAt(mesh, ObjectMesh::Part::TextureTable);
    for (size_t slot = 0; slot < mesh.textures.size(); ++slot) {
        const ObjectTextureEntry& entry = mesh.textures[slot];
        if (entry.isEmpty()) {
            continue;  // the slot keeps whatever an earlier object stored in it
        }
        std::string_view name = cutAtNul(entry.nameField);
        // Slots are stored 1-based to match slotOf, where texture reference 0 gives texture number
        // 1 and so slot 1.
        textureNames_.store(rowNo, static_cast<int>(slot + 1), name);
        std::string line = "     ";
        line.append(name).append(" - (").append(decimalText(entry.b1)).append(") ");
        line.append(decimalText(entry.b2)).append(" ").append(decimalText(entry.b3));
        line.append(" ").append(decimalText(entry.b4)).append(" ").append(shortText(entry.f));
        line.append(" ").append(shortText(int64_t{entry.s1})).append(" ");
        line.append(shortText(int64_t{entry.s2})).append(" ").append(shortText(int64_t{entry.l}));
        line.append(" ");
        display_.addDetail(line);
    }
}

int64_t GeometryWriter::writeVertices(ObjWriter& out, int rowNo, const ObjectMesh& mesh) {
    // The cell's text is used only for the display and for the OBJ count lines. The loop runs over
    // the elements the mesh actually holds.
    const std::string& countText = table_.row(rowNo).cells[headerValueCell(pak::kNoOfVerts)];
    const int64_t start = mesh.vertexOffset;

    display_.addDetail("VertexOffset: " + decimalText(start));
    display_.addDetail("noOfVerts: " + countText);
    display_.addSummary("  VertexOffset: ", start);
    display_.addSummary("  noOfVerts: ", countText);
    display_.setStatus("Getting " + countText + " vertices");
    throwFaultAt(mesh, ObjectMesh::Part::Vertices);

    // The coordinates are scaled by the range of all of them, so all are seen first.
    int64_t maxU = 0, minU = 32, maxV = 0, minV = 32;
    for (const VertexRecord& vertex : mesh.vertices) {
        maxU = std::max<int64_t>(maxU, vertex.u);
        minU = std::min<int64_t>(minU, vertex.u);
        maxV = std::max<int64_t>(maxV, vertex.v);
        minV = std::min<int64_t>(minV, vertex.v);
        display_.advanceProgress(ProgressBar::Bar1);
    }

    // Texture coordinates are shifted to start at 0 before they are scaled.
    const int64_t shiftU = std::abs(minU);
    const int64_t shiftV = std::abs(minV);
    const int64_t rangeU = maxU + shiftU;
    const int64_t rangeV = maxV + shiftV;
    const auto count = static_cast<int64_t>(mesh.vertices.size());
    for (int64_t i = 1; i <= count; ++i) {
        const VertexRecord& vertex = mesh.vertices[static_cast<size_t>(i - 1)];
        // rangeU is 0 only when every u is 0. The u then keeps the value left by the previous
        // vertex or by an earlier object.
        if (rangeU > 0) {
            texCoord_.u = static_cast<float>(static_cast<double>(vertex.u + shiftU) / rangeU);
        }
        if (rangeV > 0) {
            texCoord_.v = static_cast<float>(static_cast<double>(vertex.v + shiftV) / rangeV);
        }
        // The second and third coordinate exchanged.
        out.vertex(vertex.x, vertex.z, vertex.y, i + vertexBase_, texCoord_.u, texCoord_.v);
    }
    out.textureVertexCount(countText);
    return count;
}

int64_t GeometryWriter::writeNormals(ObjWriter& out, int rowNo, const ObjectMesh& mesh) {
    const std::string& countText = table_.row(rowNo).cells[headerValueCell(pak::kNoOfNormals)];

    display_.setStatus("Getting normals...");
    throwFaultAt(mesh, ObjectMesh::Part::Normals);
    out.normalCount(countText);
    for (const NormalRecord& normal : mesh.normals) {
        out.normal(normal.nx, normal.ny, normal.nz);
    }
    // The real count is returned, so that the normal base matches the normals written.
    return static_cast<int64_t>(mesh.normals.size());
}

int64_t GeometryWriter::writeFaces(ObjWriter& out, int rowNo, const ObjectMesh& mesh) {
    const std::string& countText = table_.row(rowNo).cells[headerValueCell(pak::kNoOfPolys)];

    display_.addDetail("VertexOffset: " + decimalText(mesh.polygonOffset));
    display_.addDetail("noOfVerts: " + countText);
    display_.setStatus("Getting polygon data...");
    throwFaultAt(mesh, ObjectMesh::Part::Polygons);
    out.faceCount(countText);

    // The starting value never matters, because the first polygon always opens a material.
    double currentTextureNo = 0;
    const auto count = static_cast<int64_t>(mesh.polygons.size());
    for (int64_t m = 1; m <= count; ++m) {
        const PolygonRecord& polygon = mesh.polygons[static_cast<size_t>(m - 1)];
        double textureNo = entryNumber(polygon.textureRef, pak::kObjectTextureEntrySize);
        // After the first polygon, a usemtl line is written only when the texture number changes,
        // so a run of polygons with one texture shares one material.
        if (m == 1 || textureNo != currentTextureNo) {
            currentTextureNo = textureNo;
            out.useMaterial(m == 1, textureNo,
                            textureNames_.materialName(rowNo, slotOf(textureNo)));
        }
        std::array<ObjWriter::Corner, 3> corners;
        for (size_t c = 0; c < corners.size(); ++c) {
            // In single-file mode, vertex reference 0 in an object written after one with 100
            // vertices becomes 1 + 100 = 101. In multiple-file mode the bases stay 0.
            corners[c].vertexNo =
                entryNumber(polygon.vertexRefs[c], pak::kVertexRecordSize) + vertexBase_;
            corners[c].normalNo =
                entryNumber(polygon.normalRefs[c], pak::kNormalRecordSize) + normalBase_;
        }
        out.face(corners, m);
        display_.advanceProgress(ProgressBar::Bar1);
    }
    return count;
}
