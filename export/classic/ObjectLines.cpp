#include "export/classic/ObjectLines.h"

#include <cmath>

#include "export/classic/FormatAhead.h"
#include "export/common/NumberTexts.h"
#include "export/common/ObjLines.h"
#include "model/ObjectMesh.h"
#include "model/PakLayout.h"

namespace pak {

namespace {

// A reference (a byte offset into a block) as the 1-based number of the record it points at;
// fractional when the reference is not a multiple of the record size.
double entryNumber(int32_t reference, int recordSize) {
    return static_cast<double>(reference) / recordSize + 1;
}

// The material slot a texture number selects: the nearest integer, an exact half to the even one.
int64_t slotOf(double textureNo) {
    return static_cast<int64_t>(std::nearbyint(textureNo));
}

bool wasRead(const ObjectMesh& mesh, ObjectMesh::Part part) {
    return mesh.readUpTo > part;
}

// The pair after `vertex`, from the pair before it: a coordinate whose range is 0 keeps the
// value it had.
TexCoordPair placed(const TextureRange& range, const VertexRecord& vertex, TexCoordPair pair) {
    if (range.rangeU > 0) {
        pair.u = static_cast<float>(range.u(vertex));
    }
    if (range.rangeV > 0) {
        pair.v = static_cast<float>(range.v(vertex));
    }
    return pair;
}

void formatVertices(const ObjectLinesInput& input, ChunkWriter& out) {
    const std::vector<VertexRecord>& vertices = input.mesh->vertices;
    TexCoordPair pair = input.texCoord;
    RunningNumber vertexNo(input.vertexBase + 1);
    for (const VertexRecord& vertex : vertices) {
        pair = placed(input.textureRange, vertex, pair);
        // The second and third coordinate exchanged.
        objlines::vertex(out, vertex.x, vertex.z, vertex.y, vertexNo, pair.u, pair.v);
        vertexNo.next();
    }
    objlines::textureVertexCount(out, input.vertexCount);
}

void formatNormals(const ObjectLinesInput& input, ChunkWriter& out) {
    objlines::normalCount(out, input.normalCount);
    for (const NormalRecord& normal : input.mesh->normals) {
        objlines::normal(out, normal.nx, normal.ny, normal.nz);
    }
}

// The numbers that the corners of faces give for references into one block: a reference to a
// whole record of the object takes its text from a table made once per object; any other is
// converted as it comes, to the same text.
class CornerNumbers {
  public:
    CornerNumbers(size_t records, int recordSize, int64_t base)
        : table_(base + 1, records), recordSize_(recordSize), base_(base) {}

    // Writes the number of the record that `reference` points at, at `out` (room for
    // kFractionTextMax bytes), and gives the end of its text.
    char* write(char* out, int32_t reference) const {
        if (reference % recordSize_ == 0 && base_ < kExactWhole) {
            int64_t index = reference / recordSize_;
            if (index >= 0 && static_cast<uint64_t>(index) < table_.size()) {
                return table_.write(out, static_cast<size_t>(index));
            }
            // A whole number held exactly either way: its text is that of the fraction.
            return writeDecimal(out, index + 1 + base_);
        }
        return writeFraction(out, entryNumber(reference, recordSize_) + static_cast<double>(base_));
    }

  private:
    // Below this, a base plus any 32-bit record index is exact in a double.
    static constexpr int64_t kExactWhole = int64_t{1} << 52;

    NumberTable table_;
    int recordSize_;
    int64_t base_;
};

void formatFaces(const ObjectLinesInput& input, ChunkWriter& out) {
    objlines::faceCount(out, input.faceCount);
    const ObjectMesh& mesh = *input.mesh;
    const CornerNumbers vertexNumbers(mesh.vertices.size(), pak::kVertexRecordSize,
                                      input.vertexBase);
    const CornerNumbers normalNumbers(mesh.normals.size(), pak::kNormalRecordSize,
                                      input.normalBase);
    double currentTextureNo = 0;
    RunningNumber polygonNo(1);
    bool first = true;
    for (const PolygonRecord& polygon : mesh.polygons) {
        double textureNo = entryNumber(polygon.textureRef, pak::kObjectTextureEntrySize);
        if (first || textureNo != currentTextureNo) {
            currentTextureNo = textureNo;
            int64_t slot = slotOf(textureNo);
            bool named = slot >= 1 && static_cast<uint64_t>(slot) < input.materialNames.size();
            objlines::useMaterial(out, first, textureNo,
                                  named ? input.materialNames[static_cast<size_t>(slot)] : "");
            first = false;
        }
        // "f v/v/n v/v/n v/v/n             # polygonNo"; the texture vertex number is the vertex
        // number, whose text is made once.
        objlines::Line face(out);
        face.text("f");
        for (size_t c = 0; c < 3; ++c) {
            std::array<char, kFractionTextMax> vertexNo{};
            auto length = static_cast<size_t>(
                vertexNumbers.write(vertexNo.data(), polygon.vertexRefs[c]) - vertexNo.data());
            face.text(" ").madeText(vertexNo, length).text("/").madeText(vertexNo, length);
            face.text("/").made(
                [&](char* at) { return normalNumbers.write(at, polygon.normalRefs[c]); });
        }
        face.text("             # ").madeText(polygonNo.buffer(), polygonNo.length()).end();
        polygonNo.next();
    }
}

}  // namespace

void formatObjectLines(const ObjectLinesInput& input, ChunkWriter& out) {
    const ObjectMesh& mesh = *input.mesh;
    if (wasRead(mesh, ObjectMesh::Part::Vertices)) {
        formatVertices(input, out);
        out.endSection();
    }
    if (wasRead(mesh, ObjectMesh::Part::Normals)) {
        formatNormals(input, out);
        out.endSection();
    }
    if (wasRead(mesh, ObjectMesh::Part::Polygons)) {
        formatFaces(input, out);
        out.endSection();
    }
}

TexCoordPair texCoordAfter(const ObjectMesh& mesh, const TextureRange& range, TexCoordPair before) {
    return mesh.vertices.empty() ? before : placed(range, mesh.vertices.back(), before);
}

int64_t maxObjectLinesBytes(int64_t vertices, int64_t normals, int64_t faces) {
    using namespace objlines;
    return int64_t{kObjectHeadMax} + vertices * int64_t{kVertexLineMax + kTextureVertexLineMax} +
           normals * int64_t{kNormalLineMax} + faces * int64_t{kFaceLineMax + kMaterialSwitchMax};
}

}  // namespace pak
