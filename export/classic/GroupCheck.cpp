#include "export/classic/GroupCheck.h"

#include <algorithm>
#include <string>

#include "export/classic/ObjectLines.h"
#include "export/classic/TextureExtraction.h"
#include "model/GroupObjects.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"

namespace pak {

namespace {

// The eight lines of a material block, the names at their longest.
constexpr int64_t kMaterialBlockMax = 15 + 11 + 2 * (11 + 12) + 3 * 14 + 13 + 10;

// Gives the most bytes the texture step writes: the material library and every texture file.
int64_t checkTextureList(PakReader& pak, const PakHeader& header) {
    requireInPackage(pak, header.textureListOffset, 4, "the texture count at textureListOffset");
    pak.setPosition(header.textureListOffset);
    const int32_t count = pak.readInt32();
    int64_t bytes = 0;
    for (int32_t textureNo = 1; textureNo <= count; ++textureNo) {
        const int64_t bodySize = readCheckedTextureEntry(pak, textureNo, count).bodySize;
        pak.skip(bodySize);
        bytes += kMaterialBlockMax + kPcxHeaderSize + bodySize;
    }
    return bytes;
}

// Gives the most bytes the object's lines take.
int64_t checkObject(const PakReader& pak, const GroupObject& row, int rowNo) {
    const std::string label = "object row " + std::to_string(rowNo);
    const struct {
        int32_t count;
        int64_t offset;  // from the object's offset
        int recordSize;
        const char* what;
    } blocks[] = {
        {row.value(pak::kNoOfObjTextures), pak::kObjectTextureTableOffset,
         pak::kObjectTextureEntrySize, "object texture entries"},
        {row.value(pak::kNoOfVerts), row.value(pak::kVertexOffset), pak::kVertexRecordSize,
         "vertices"},
        {row.value(pak::kNoOfNormals), row.value(pak::kNormalOffset), pak::kNormalRecordSize,
         "normals"},
        {row.value(pak::kNoOfPolys), row.value(pak::kPolyOffset), pak::kPolygonRecordSize,
         "polygons"},
    };
    int64_t counts[std::size(blocks)] = {};
    for (size_t b = 0; b < std::size(blocks); ++b) {
        counts[b] = std::max<int64_t>(0, blocks[b].count);
        requireRecordsInPackage(pak, row.offset + blocks[b].offset, counts[b], blocks[b].recordSize,
                                blocks[b].what, label);
    }
    return maxObjectLinesBytes(counts[1], counts[2], counts[3]);
}

}  // namespace

int64_t checkGroupBeforeWriting(PakReader& pak, const PakHeader& header,
                                const GroupObjects& table) {
    int64_t bytes = checkTextureList(pak, header);
    for (int rowNo = 1; rowNo <= table.rowCount(); ++rowNo) {
        // Each object's counts lie inside a package, so the sum stays far below the limit.
        bytes += checkObject(pak, table.row(rowNo), rowNo);
    }
    return bytes;
}

}  // namespace pak
