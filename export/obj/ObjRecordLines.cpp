#include "export/obj/ObjRecordLines.h"

#include <cstring>

#include "export/common/NumberText.h"

namespace {

static_assert(kObjVertexLineMax <= ObjRecordLines::kSlot);
static_assert(2 + 2 * (1 + kShortestFloatTextMax) + 1 + kShortestFloatRoom <= kObjVertexLineRoom);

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

// The line of each of `values` made by `line` into the slots of `lines`.
template <typename Value, typename Line>
void makeLines(const std::vector<Value>& values, const Line& line,
               std::vector<std::array<char, ObjRecordLines::kSlot>>& text,
               std::vector<uint8_t>& lengths) {
    text.resize(values.size());
    lengths.resize(values.size());
    for (size_t r = 0; r < values.size(); ++r) {
        std::array<char, kObjVertexLineRoom> made{};
        lengths[r] = static_cast<uint8_t>(line(made.data(), values[r]) - made.data());
        std::memcpy(text[r].data(), made.data(), ObjRecordLines::kSlot);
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
    makeLines(records.positions, positionLine, positions_.text, positions_.lengths);
    makeLines(records.texCoords, texCoordLine, texCoords_.text, texCoords_.lengths);
    // A zero normal record has no line: its vertices take their faces' normals.
    makeLines(
        records.normals,
        [](char* out, const std::optional<FrameVector>& normal) {
            return normal ? objNormalLine(out, *normal) : out;
        },
        normals_.text, normals_.lengths);
}

char* ObjRecordLines::Lines::copy(char* out, uint32_t record) const {
    std::memcpy(out, text[record].data(), kSlot);
    return out + lengths[record];
}
