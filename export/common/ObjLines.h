#pragma once

// The lines of a classic OBJ file that come once per vertex, normal, face or material switch,
// formatted in place at the end of a TextBuffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/common/NumberText.h"
#include "util/TextBuffer.h"

namespace pak {

namespace objlines {

// The room a line of the vertex, normal and face kinds is built in, and the longest line of each
// kind with its CR LF, every number at its longest text: the parts of a line need no check.
inline constexpr size_t kLineRoom = 512;
inline constexpr size_t kVertexLineMax = 2 + 3 * (kDecimalTextMax + 1) + 10 + kDecimalTextMax + 2;
inline constexpr size_t kTextureVertexLineMax = 3 + 2 * (kTextureCoordinateTextMax + 1) + 2;
inline constexpr size_t kNormalLineMax = 3 + 3 * (kDecimalTextMax + 1) + 2;
inline constexpr size_t kFaceLineMax =
    1 + 3 * (3 + 3 * kFractionTextMax) + 15 + kDecimalTextMax + 2;
// The lines written once per object (file head, group line, the three counts) and per material
// switch, with names of at most 8 and 12 bytes and counts of at most 11 characters.
inline constexpr size_t kObjectHeadMax = 3 * 64 + 2 * 16 + 3 * 32;
inline constexpr size_t kMaterialSwitchMax = 15 + kFractionTextMax + 2 + 7 + 12 + 2;
static_assert(kVertexLineMax <= kLineRoom && kTextureVertexLineMax <= kLineRoom &&
              kNormalLineMax <= kLineRoom && kFaceLineMax <= kLineRoom);

// One line formatted in place at the end of the buffer, the numbers written straight into
// it. One line is built at a time, each ended before the next begins.
class Line {
  public:
    explicit Line(TextBuffer& file) : file_(file), end_(file.room(kLineRoom)) {}

    Line& text(std::string_view part) {
        std::memcpy(end_, part.data(), part.size());
        end_ += part.size();
        return *this;
    }
    Line& decimal(int64_t value) {
        end_ = writeDecimal(end_, value);
        return *this;
    }
    Line& textureCoordinate(float value) {
        end_ = writeTextureCoordinate(end_, value);
        return *this;
    }
    // Text that `write(char* out)` puts in place and whose end it gives.
    template <typename Write>
    Line& made(const Write& write) {
        end_ = write(end_);
        return *this;
    }
    // Adds the CR LF and hands the line to the buffer.
    void end() {
        text("\r\n");
        file_.commit(end_);
    }

  private:
    TextBuffer& file_;
    char* end_;
};

// "v x z y        # vertexNo", then "vt u' v'".
inline void vertex(TextBuffer& out, int32_t x, int32_t z, int32_t y, int64_t vertexNo, float u,
                   float v) {
    Line vertex(out);
    vertex.text("v ").decimal(x).text(" ").decimal(z).text(" ").decimal(y);
    vertex.text("        # ").decimal(vertexNo).end();
    Line textureVertex(out);
    textureVertex.text("vt ").textureCoordinate(u).text(" ").textureCoordinate(v).end();
}

// "vn nx ny nz".
inline void normal(TextBuffer& out, int32_t nx, int32_t ny, int32_t nz) {
    Line normal(out);
    normal.text("vn ").decimal(nx).text(" ").decimal(ny).text(" ").decimal(nz).end();
}

// `head`, `text` and `tail` as one line; the parts may be of any length.
inline void textLine(TextBuffer& out, std::string_view head, std::string_view text,
                     std::string_view tail) {
    out.write(head);
    out.write(text);
    out.write(tail);
    out.write("\r\n");
}

// "# <count> texture vertices", "# <count> normals?", "# <count> faces"; `count` is the object
// table's text, written as it stands.
inline void textureVertexCount(TextBuffer& out, std::string_view count) {
    textLine(out, "# ", count, " texture vertices");
}
inline void normalCount(TextBuffer& out, std::string_view count) {
    textLine(out, "# ", count, " normals?");
}
inline void faceCount(TextBuffer& out, std::string_view count) {
    textLine(out, "# ", count, " faces");
}

// "# q textureNo: t" for the first polygon of an object, "# textureNo: t" at a later change,
// then "usemtl <materialName>"; `materialName` is already fit for one line.
inline void useMaterial(TextBuffer& out, bool firstOfObject, double textureNo,
                        std::string_view materialName) {
    char number[kFractionTextMax];
    const std::string_view text(number,
                                static_cast<size_t>(writeFraction(number, textureNo) - number));
    textLine(out, firstOfObject ? "# q textureNo: " : "# textureNo: ", text, "");
    textLine(out, "usemtl ", materialName, "");
}

}  // namespace objlines

}  // namespace pak
