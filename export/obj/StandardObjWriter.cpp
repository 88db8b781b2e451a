/*
 * Writes OBJ lines into the TextBuffer in two ways. statement builds a std::string and hands it to
 * write, while the number lines ask the buffer for kLineRoom bytes, write in place and commit the
 * end they reached. The static_asserts check that kLineRoom holds the longest face line and the
 * longest vn line.
 */
#include "export/obj/StandardObjWriter.h"

#include <algorithm>
#include <string>

#include "export/common/NumberText.h"

namespace pak {

namespace {

// The longest line: a face of three corners of three numbers of at most kDecimalTextMax
// characters, or "vn" and three floats.
constexpr size_t kLineRoom = 256;
static_assert(1 + 3 * (3 + 3 * kDecimalTextMax) + 1 <= kLineRoom);
static_assert(2 + 3 * (1 + kShortestFloatTextMax) + 1 <= kLineRoom);

}  // namespace

void StandardObjWriter::statement(std::string_view keyword, std::string_view rest) {
    std::string text;
    // The two extra bytes are the blank and the LF: "usemtl" and "stone" give "usemtl stone\n".
    text.reserve(keyword.size() + rest.size() + 2);
    text.append(keyword).append(" ").append(rest).append("\n");
    file_.write(text);
}

void StandardObjWriter::vertices(const OutputPrimitive& primitive) {
    for (const FrameVector& position : primitive.positions) {
        floatsLine("v", {position.x, position.y, position.z});
    }
    // OBJ's texture coordinates have their origin at the bottom left.
    for (const FrameTexCoord& topLeftOrigin : primitive.texCoords) {
        floatsLine("vt", {topLeftOrigin.u, 1.0f - topLeftOrigin.v});
    }
    for (const FrameVector& normal : primitive.normals) {
        floatsLine("vn", {normal.x, normal.y, normal.z});
    }
}

void StandardObjWriter::floatsLine(std::string_view keyword, std::initializer_list<float> values) {
    char* out = file_.room(kLineRoom);
    out = std::copy(keyword.begin(), keyword.end(), out);
    for (float value : values) {
        *out++ = ' ';
        out = writeShortestFloat(out, value);
    }
    *out++ = '\n';
    file_.commit(out);
}

void StandardObjWriter::face(uint64_t a, uint64_t b, uint64_t c) {
    char* out = file_.room(kLineRoom);
    *out++ = 'f';
    for (uint64_t corner : {a, b, c}) {
        // writeDecimal takes a signed number; each corner is written three times as
        // vertex/texture/normal, so 12 gives "12/12/12".
        const auto number = static_cast<int64_t>(corner);
        *out++ = ' ';
        out = writeDecimal(out, number);
        *out++ = '/';
        out = writeDecimal(out, number);
        *out++ = '/';
        out = writeDecimal(out, number);
    }
    *out++ = '\n';
    file_.commit(out);
}

std::string objMaterialName(std::string_view utf8Name) {
    std::string name(utf8Name);
    for (char& c : name) {
        // Bytes from 0x80 up, the parts of UTF-8 characters, stay as they are, so "Red Metal\t2"
        // becomes "Red_Metal_2".
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
            c = '_';
        }
    }
    return name;
}

}  // namespace pak
