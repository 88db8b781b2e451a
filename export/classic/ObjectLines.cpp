#include "export/classic/ObjectLines.h"

#include <cmath>

#include "export/common/ObjLines.h"
#include "model/ObjectMesh.h"
#include "model/PakLayout.h"
#include "model/TextureRange.h"

namespace pak {

namespace {

// Below this, a base plus any 32-bit record number is exact in a double, whose text is then that
// of the integer.
constexpr int64_t kExactWhole = int64_t{1} << 52;

// A reference (a byte offset into a block) as the 1-based number of the record it points at;
// fractional when the reference is not a multiple of the record size.
double entryNumber(int32_t reference, int recordSize) {
    return static_cast<double>(reference) / recordSize + 1;
}

// Writes the number of the record that `reference` points at, counted after `base` records;
// the text of entryNumber(reference, recordSize) + base, made from integers where it is whole.
// The record size is a constant of each call, which spares the divisions.
template <int recordSize>
char* writeRecordNumber(char* out, int32_t reference, int64_t base) {
    if (reference % recordSize == 0 && base < kExactWhole) {
        return writeDecimal(out, reference / recordSize + 1 + base);
    }
    return writeFraction(out, entryNumber(reference, recordSize) + static_cast<double>(base));
}

// The material slot a texture number selects: the nearest integer, an exact half to the even one.
int64_t slotOf(double textureNo) {
    return static_cast<int64_t>(std::nearbyint(textureNo));
}

}  // namespace

void writeVertexLines(TextBuffer& out, const ObjectMesh& mesh, int64_t vertexBase,
                      TexCoordPair& texCoord, std::string_view count) {
    const TextureRange range = TextureRange::of(mesh.vertices);
    int64_t vertexNo = vertexBase;
    for (const VertexRecord& vertex : mesh.vertices) {
        if (range.rangeU > 0) {
            texCoord.u = static_cast<float>(range.u(vertex));
        }
        if (range.rangeV > 0) {
            texCoord.v = static_cast<float>(range.v(vertex));
        }
        // The second and third coordinate exchanged.
        objlines::vertex(out, vertex.x, vertex.z, vertex.y, ++vertexNo, texCoord.u, texCoord.v);
    }
    objlines::textureVertexCount(out, count);
}

TexCoordPair texCoordAfter(const ObjectMesh& mesh, TexCoordPair texCoord) {
    if (!mesh.vertices.empty()) {
        const TextureRange range = TextureRange::of(mesh.vertices);
        if (range.rangeU > 0) {
            texCoord.u = static_cast<float>(range.u(mesh.vertices.back()));
        }
        if (range.rangeV > 0) {
            texCoord.v = static_cast<float>(range.v(mesh.vertices.back()));
        }
    }
    return texCoord;
}

void writeNormalLines(TextBuffer& out, const ObjectMesh& mesh, std::string_view count) {
    objlines::normalCount(out, count);
    for (const NormalRecord& normal : mesh.normals) {
        objlines::normal(out, normal.nx, normal.ny, normal.nz);
    }
}

void writeFaceLines(TextBuffer& out, const ObjectMesh& mesh, int64_t vertexBase, int64_t normalBase,
                    const std::vector<std::string>& materialNames, std::string_view count) {
    objlines::faceCount(out, count);
    double currentTextureNo = 0;
    int64_t polygonNo = 0;
    for (const PolygonRecord& polygon : mesh.polygons) {
        double textureNo = entryNumber(polygon.textureRef, pak::kObjectTextureEntrySize);
        if (polygonNo == 0 || textureNo != currentTextureNo) {
            currentTextureNo = textureNo;
            int64_t slot = slotOf(textureNo);
            bool named = slot >= 1 && static_cast<uint64_t>(slot) < materialNames.size();
            objlines::useMaterial(out, polygonNo == 0, textureNo,
                                  named ? materialNames[static_cast<size_t>(slot)] : "");
        }
        // "f v/v/n v/v/n v/v/n             # polygonNo"; the texture vertex number is the vertex
        // number.
        objlines::Line face(out);
        face.text("f");
        for (size_t c = 0; c < 3; ++c) {
            char number[kFractionTextMax];
            const std::string_view vertexNo(
                number, static_cast<size_t>(writeRecordNumber<pak::kVertexRecordSize>(
                                                number, polygon.vertexRefs[c], vertexBase) -
                                            number));
            face.text(" ").text(vertexNo).text("/").text(vertexNo).text("/");
            face.made([&](char* at) {
                return writeRecordNumber<pak::kNormalRecordSize>(at, polygon.normalRefs[c],
                                                                 normalBase);
            });
        }
        face.text("             # ").decimal(++polygonNo).end();
    }
}

int64_t maxObjectLinesBytes(int64_t vertices, int64_t normals, int64_t faces) {
    using namespace objlines;
    return int64_t{kObjectHeadMax} + vertices * int64_t{kVertexLineMax + kTextureVertexLineMax} +
           normals * int64_t{kNormalLineMax} + faces * int64_t{kFaceLineMax + kMaterialSwitchMax};
}

}  // namespace pak
