#include "export/obj/ObjRecordLines.h"

#include "export/common/NumberText.h"

namespace pak {

namespace {

static_assert(kObjVertexLineMax < ObjRecordLines::kSlot);
static_assert(2 + 2 * (1 + kShortestFloatTextMax) + 1 + kShortestFloatRoom <= kObjVertexLineRoom);
// A line is made in its slot and the next, which the next line then overwrites.
static_assert(kObjVertexLineRoom <= 2 * ObjRecordLines::kSlot);

char* put(char* out, float value) {
    *out++ = ' ';
    return writeShortestFloat(out, value);
}

char* positionLine(char* out, const FrameVector& position) {
    *out++ = 'v';
    out = put(put(put(out, position.x), position.y), position.z);
    *out++ = '\n';
    return out;
}

// OBJ's texture coordinates have their origin at the bottom left.
char* texCoordLine(char* out, const FrameTexCoord& topLeftOrigin) {
    *out++ = 'v';
    *out++ = 't';
    out = put(put(out, topLeftOrigin.u), 1.0f - topLeftOrigin.v);
    *out++ = '\n';
    return out;
}

// The line of each of `values` made by `line` into the slots of `lines`, in order, with one
// slot more at the end for the bytes stored beyond the last line.
template <typename Value, typename Line>
void makeLines(const std::vector<Value>& values, const Line& line, ObjRecordLines::Slots& lines) {
    lines.resize(values.size() + 1);
    for (size_t r = 0; r < values.size(); ++r) {
        char* slot = lines[r].data();
        slot[ObjRecordLines::kSlot - 1] = static_cast<char>(line(slot, values[r]) - slot);
    }
}

}  // namespace

char* objNormalLine(char* out, const FrameVector& normal) {
    *out++ = 'v';
    *out++ = 'n';
    out = put(put(put(out, normal.x), normal.y), normal.z);
    *out++ = '\n';
    return out;
}

void ObjRecordLines::make(const OutputMeshRoom& records) {
    makeLines(records.positions, positionLine, positions_);
    makeLines(records.texCoords, texCoordLine, texCoords_);
    // A zero normal record has no line: its vertices take their faces' normals.
    makeLines(
        records.normals,
        [](char* out, const std::optional<FrameVector>& normal) {
            return normal ? objNormalLine(out, *normal) : out;
        },
        normals_);
}

}  // namespace pak
