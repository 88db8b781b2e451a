/*
 * Before anything is written, checks that every block the export will read lies inside the
 * package; requireInPackage throws with a text naming the block and its object row. The texture
 * list is walked entry by entry first. Then, for each table row, it checks the object's name and
 * header values, its texture table, and its vertex, normal and polygon blocks, using the counts
 * and offsets the table's cells show.
 */
#include "export/GroupCheck.h"

#include <algorithm>
#include <limits>
#include <string>

#include "export/TextureExtraction.h"
#include "model/ObjectTable.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"

namespace {

void checkTextureList(PakReader& pak, const PakHeader& header) {
    // The count word itself is checked before it is read.
    requireInPackage(pak, header.textureListOffset, 4, "the texture count at textureListOffset");
    pak.setPosition(header.textureListOffset);
    const int32_t count = pak.readInt32();
    for (int32_t textureNo = 1; textureNo <= count; ++textureNo) {
        // Each entry is read and checked before its body is skipped, so the next entry's position
        // depends on the size of the previous body.
        pak.skip(readCheckedTextureEntry(pak, textureNo, count).bodySize);
    }
}

// `count` records of `recordSize` bytes at `start`, as the geometry writer reads them.
void checkBlock(const PakReader& pak, int rowNo, int64_t start, int64_t count, int recordSize,
                const char* what) {
    // A zero or negative count has no block to check.
    if (count <= 0) {
        return;
    }
    // The product is capped at the int64 maximum, so a huge count fails the range check instead of
    // overflowing: a count of 2^62 with 20-byte records gives the maximum.
    int64_t size = count <= std::numeric_limits<int64_t>::max() / recordSize
                       ? count * recordSize
                       : std::numeric_limits<int64_t>::max();
    requireInPackage(
        pak, start, size,
        "the " + std::to_string(count) + " " + what + " of object row " + std::to_string(rowNo));
}

void checkObject(const PakReader& pak, const ObjectRow& row, int rowNo) {
    const int64_t objectOffset = row.number(kObjectOffsetCell);
    requireInPackage(pak, objectOffset + pak::kObjectNameOffset,
                     pak::kObjectNameSize + 4 * pak::kObjectHeaderValues,
                     "the name and header values of object row " + std::to_string(rowNo));
    // The texture count is not clamped here, because checkBlock already returns for a count of 0
    // or less.
    checkBlock(pak, rowNo, objectOffset + pak::kObjectTextureTableOffset,
               row.number(headerValueCell(pak::kNoOfObjTextures)), pak::kObjectTextureEntrySize,
               "object texture entries");
    const struct {
        int countValue;
        int offsetValue;
        int recordSize;
        const char* what;
    } blocks[] = {
        {pak::kNoOfVerts, pak::kVertexOffset, pak::kVertexRecordSize, "vertices"},
        {pak::kNoOfNormals, pak::kNormalOffset, pak::kNormalRecordSize, "normals"},
        {pak::kNoOfPolys, pak::kPolyOffset, pak::kPolygonRecordSize, "polygons"},
    };
    for (const auto& block : blocks) {
        // Block offsets in the header count from the object's own offset. Negative counts become
        // 0, so their blocks go unchecked.
        checkBlock(pak, rowNo, objectOffset + row.number(headerValueCell(block.offsetValue)),
                   std::max<int64_t>(0, row.number(headerValueCell(block.countValue))),
                   block.recordSize, block.what);
    }
}

}  // namespace

void checkGroupBeforeWriting(PakReader& pak, const PakHeader& header, const ObjectTable& table) {
    checkTextureList(pak, header);
    for (int rowNo = 1; rowNo <= table.rowCount(); ++rowNo) {
        checkObject(pak, table.row(rowNo), rowNo);
    }
}
