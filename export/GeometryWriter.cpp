#include "export/GeometryWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "export/NumberText.h"
#include "export/ObjWriter.h"
#include "export/TextureNameTable.h"
#include "model/ObjectTable.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/SafeName.h"
#include "util/ViewerDisplay.h"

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

}  // namespace

GeometryWriter::GeometryWriter(PakReader& pak, const ObjectTable& table,
                               TextureNameTable& textureNames, TexCoordPair& texCoord,
                               ViewerDisplay& display, GeometryTarget target)
    : pak_(pak),
      table_(table),
      textureNames_(textureNames),
      texCoord_(texCoord),
      display_(display),
      target_(std::move(target)) {
    if (target_.mode == ExportMode::SingleFile && target_.groupFile == nullptr) {
        throw std::invalid_argument("single-file mode needs the group's OBJ file");
    }
}

void GeometryWriter::checkBlock(int rowNo, int64_t start, int64_t count, int recordSize,
                                const char* what) const {
    if (count <= 0) {
        return;
    }
    // A count that no package could hold still gets a size that fails the test.
    int64_t size = count <= std::numeric_limits<int64_t>::max() / recordSize
                       ? count * recordSize
                       : std::numeric_limits<int64_t>::max();
    requireInPackage(
        pak_, start, size,
        "the " + std::to_string(count) + " " + what + " of object row " + std::to_string(rowNo));
}

void GeometryWriter::writeObject(int rowNo) {
    const ObjectRow& row = table_.row(rowNo);
    int64_t objectOffset = row.number(kObjectOffsetCell);
    requireInPackage(pak_, objectOffset + pak::kObjectNameOffset,
                     pak::kObjectNameSize + 4 * pak::kObjectHeaderValues,
                     "the name and header values of object row " + std::to_string(rowNo));
    pak_.setPosition(objectOffset + pak::kObjectNameOffset);
    std::string objectName = pak_.readChars(pak::kObjectNameSize);
    for (int k = 1; k <= pak::kObjectHeaderValues; ++k) {
        pak_.readInt32();
    }

    display_.setStatus("Getting texture info");
    readTextureTable(rowNo, objectOffset, row.number(headerValueCell(pak::kNoOfObjTextures)));
    display_.addSummary("Adding group: ", objectName);

    std::optional<ObjWriter> objectFile;
    ObjWriter* out = target_.groupFile;
    if (target_.mode == ExportMode::MultipleFiles) {
        std::string fileName =
            safeFileName(cutAtNul(objectName)) + "_lod" + std::to_string(target_.groupNo) + ".obj";
        out = &objectFile.emplace(target_.modelFolder / fileName);
        out->objectFileHead(target_.materialLibrary, objectName);
    }

    out->groupLine(objectName);
    int64_t vertexCount = writeVertices(*out, rowNo, objectOffset);
    int64_t normalCount = writeNormals(*out, rowNo, objectOffset);
    int64_t faceCount = writeFaces(*out, rowNo, objectOffset);

    runningCount_ += vertexCount + faceCount;
    verticesWritten_ += vertexCount;
    facesWritten_ += faceCount;
    display_.advanceProgress(ProgressBar::Bar2);

    if (objectFile) {
        objectFile->close();
    } else {
        vertexBase_ += vertexCount;
        normalBase_ += normalCount;
    }
}

void GeometryWriter::readTextureTable(int rowNo, int64_t objectOffset, int64_t count) {
    const ObjectRow& row = table_.row(rowNo);
    display_.addDetail("Number of obj textures: " +
                       row.cells[headerValueCell(pak::kNoOfObjTextures)]);
    checkBlock(rowNo, objectOffset + pak::kObjectTextureTableOffset, count,
               pak::kObjectTextureEntrySize, "object texture entries");
    for (int64_t j = 1; j <= count; ++j) {
        ObjectTextureEntry entry = readObjectTextureEntry(pak_);
        if (entry.isEmpty()) {
            continue;  // the slot keeps whatever an earlier object stored in it
        }
        std::string_view name = cutAtNul(entry.nameField);
        textureNames_.store(rowNo, static_cast<int>(j), name);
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

GeometryWriter::RowBlock GeometryWriter::blockOf(int rowNo, int64_t objectOffset, int countValue,
                                                 int offsetValue) const {
    const ObjectRow& row = table_.row(rowNo);
    return {row.cells[headerValueCell(countValue)],
            std::max<int64_t>(0, row.number(headerValueCell(countValue))),
            objectOffset + row.number(headerValueCell(offsetValue))};
}

int64_t GeometryWriter::writeVertices(ObjWriter& out, int rowNo, int64_t objectOffset) {
    auto [countText, count, start] =
        blockOf(rowNo, objectOffset, pak::kNoOfVerts, pak::kVertexOffset);

    display_.addDetail("VertexOffset: " + decimalText(start));
    display_.addDetail("noOfVerts: " + countText);
    display_.addSummary("  VertexOffset: ", start);
    display_.addSummary("  noOfVerts: ", countText);
    display_.setStatus("Getting " + countText + " vertices");
    checkBlock(rowNo, start, count, pak::kVertexRecordSize, "vertices");
    pak_.setPosition(start);

    // The coordinates are scaled by the range of all of them, so all are read first.
    int64_t maxU = 0, minU = 32, maxV = 0, minV = 32;
    vertices_.resize(static_cast<size_t>(count));
    for (VertexSlot& slot : vertices_) {
        VertexRecord record = readVertexRecord(pak_);
        slot = {record.x, record.z, record.y, record.u, record.v};
        maxU = std::max(maxU, slot.u);
        minU = std::min(minU, slot.u);
        maxV = std::max(maxV, slot.v);
        minV = std::min(minV, slot.v);
        display_.advanceProgress(ProgressBar::Bar1);
    }

    int64_t rangeU = maxU + std::abs(minU);
    int64_t rangeV = maxV + std::abs(minV);
    for (int64_t i = 1; i <= count; ++i) {
        VertexSlot& slot = vertices_[static_cast<size_t>(i - 1)];
        slot.u += std::abs(minU);
        slot.v += std::abs(minV);
        if (rangeU > 0) {
            texCoord_.u = static_cast<float>(static_cast<double>(slot.u) / rangeU);
        }
        if (rangeV > 0) {
            texCoord_.v = static_cast<float>(static_cast<double>(slot.v) / rangeV);
        }
        out.vertex(slot.x, slot.z, slot.y, i + vertexBase_, texCoord_.u, texCoord_.v);
    }
    out.textureVertexCount(countText);
    return count;
}

int64_t GeometryWriter::writeNormals(ObjWriter& out, int rowNo, int64_t objectOffset) {
    auto [countText, count, start] =
        blockOf(rowNo, objectOffset, pak::kNoOfNormals, pak::kNormalOffset);

    display_.setStatus("Getting normals...");
    checkBlock(rowNo, start, count, pak::kNormalRecordSize, "normals");
    pak_.setPosition(start);
    out.normalCount(countText);
    for (int64_t i = 1; i <= count; ++i) {
        NormalRecord normal = readNormalRecord(pak_);
        out.normal(normal.nx, normal.ny, normal.nz);
    }
    return count;
}

int64_t GeometryWriter::writeFaces(ObjWriter& out, int rowNo, int64_t objectOffset) {
    auto [countText, count, start] =
        blockOf(rowNo, objectOffset, pak::kNoOfPolys, pak::kPolyOffset);

    display_.addDetail("VertexOffset: " + decimalText(start));
    display_.addDetail("noOfVerts: " + countText);
    display_.setStatus("Getting polygon data...");
    checkBlock(rowNo, start, count, pak::kPolygonRecordSize, "polygons");
    pak_.setPosition(start);
    out.faceCount(countText);

    double currentTextureNo = 0;
    for (int64_t m = 1; m <= count; ++m) {
        PolygonRecord polygon = readPolygonRecord(pak_);
        double textureNo = entryNumber(polygon.textureRef, pak::kObjectTextureEntrySize);
        if (m == 1 || textureNo != currentTextureNo) {
            currentTextureNo = textureNo;
            out.useMaterial(m == 1, textureNo,
                            textureNames_.materialName(rowNo, slotOf(textureNo)));
        }
        std::array<ObjWriter::Corner, 3> corners;
        for (size_t c = 0; c < corners.size(); ++c) {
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
