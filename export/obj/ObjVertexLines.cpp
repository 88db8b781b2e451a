/*
 * Builds an object's v, vt and vn text in one owned buffer and makes each record's line at most
 * once. make resets the three RecordLines for the record counts, sizes the buffer, then walks each
 * primitive's vertices three times. RecordLines::copy either makes the line or reuses its kept
 * slot, and in both cases stores the whole slot at the output. The next line starts where the
 * previous line ends, so it overwrites the bytes stored past that end.
 */
#include "export/obj/ObjVertexLines.h"

#include <cstring>

#include "export/common/NumberText.h"

namespace {

// A line is made in a buffer of this size: writeShortestFloat stores kShortestFloatRoom bytes.
constexpr size_t kMakeRoom = 128;
constexpr size_t kLineMax = 2 + 3 * (1 + kShortestFloatTextMax) + 1;
static_assert(kLineMax <= ObjVertexLines::kSlot && kLineMax <= kMakeRoom);
static_assert(2 + 2 * (1 + kShortestFloatTextMax) + 1 + kShortestFloatRoom <= kMakeRoom);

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

char* normalLine(char* out, const FrameVector& normal) {
    *out++ = 'v';
    *out++ = 'n';
    out = put(put(put(out, normal.x), normal.y), normal.z);
    *out++ = '\n';
    return out;
}

}  // namespace

void ObjVertexLines::RecordLines::begin(size_t records) {
    // Every length goes back to 0, so no line of the previous object is reused; lines_ only grows,
    // so an object of 40 records after one of 100 keeps all 100 slots.
    lengths_.assign(records, 0);
    if (lines_.size() < records) {
        lines_.resize(records);
    }
}

template <typename Make>
char* ObjVertexLines::RecordLines::copy(char* out, uint32_t record, const Make& make) {
    uint8_t& length = lengths_[record];
    std::array<char, kSlot>& line = lines_[record];
    if (length == 0) {
        // The line is made in a zeroed buffer of kMakeRoom because writeShortestFloat stores
        // beyond its text; only the first kSlot bytes, which hold the whole line, are kept.
        std::array<char, kMakeRoom> made{};
        length = static_cast<uint8_t>(make(made.data()) - made.data());
        std::memcpy(line.data(), made.data(), kSlot);
    }
    std::memcpy(out, line.data(), kSlot);
    // A made line is never empty, so its length stays nonzero and the line is not made again for
    // this object.
    return out + length;
}

void ObjVertexLines::make(const ObjectMesh& records, const OutputMesh& mesh) {
    positions_.begin(records.vertices.size());
    texCoords_.begin(records.vertices.size());
    normals_.begin(records.normals.size());
    size_t vertices = 0;
    for (const OutputPrimitive& primitive : mesh.primitives) {
        vertices += primitive.sources.size();
    }
    // Each line stores at most kMakeRoom bytes from its start and is at most kSlot long.
    const size_t room = 3 * kSlot * vertices + kMakeRoom;
    // For example, 10 vertices need 3 * 64 * 10 + 128 = 2048 bytes; the buffer is replaced only
    // when an object needs more than any before it.
    if (room_ < room) {
        text_ = std::make_unique_for_overwrite<char[]>(room);
        room_ = room;
    }
    char* out = text_.get();
    for (const OutputPrimitive& primitive : mesh.primitives) {
        const std::vector<VertexSource>& sources = primitive.sources;
        for (size_t k = 0; k < sources.size(); ++k) {
            out = positions_.copy(out, sources[k].vertexRecord, [&](char* at) {
                return positionLine(at, primitive.positions[k]);
            });
        }
        for (size_t k = 0; k < sources.size(); ++k) {
            out = texCoords_.copy(out, sources[k].vertexRecord, [&](char* at) {
                return texCoordLine(at, primitive.texCoords[k]);
            });
        }
        for (size_t k = 0; k < sources.size(); ++k) {
            const auto line = [&](char* at) { return normalLine(at, primitive.normals[k]); };
            // A face normal has no record to share, so its line is made straight at out for each
            // vertex, storing up to kMakeRoom bytes; the kMakeRoom added to room covers what is
            // stored past the last line.
            out = sources[k].normalRecord == kFaceNormalSource
                      ? line(out)
                      : normals_.copy(out, sources[k].normalRecord, line);
        }
    }
    length_ = static_cast<size_t>(out - text_.get());
}
