#include "export/obj/StandardObjWriter.h"

#include <string>

#include "export/common/NumberText.h"

namespace pak {

namespace {

// The longest line: a face of three corners of three numbers of at most kDecimalTextMax
// characters.
constexpr size_t kLineRoom = 256;
static_assert(1 + 3 * (3 + 3 * kDecimalTextMax) + 1 <= kLineRoom);

}  // namespace

void StandardObjWriter::statement(std::string_view keyword, std::string_view rest) {
    std::string text;
    text.reserve(keyword.size() + rest.size() + 2);
    text.append(keyword).append(" ").append(rest).append("\n");
    file_.write(text);
}

void StandardObjWriter::vertices(const OutputPrimitive& primitive, const ObjRecordLines& lines) {
    const std::vector<VertexSource>& sources = primitive.sources;
    for (const VertexSource& source : sources) {
        file_.commit(lines.position(file_.room(ObjRecordLines::kSlot), source.vertexRecord));
    }
    for (const VertexSource& source : sources) {
        file_.commit(lines.texCoord(file_.room(ObjRecordLines::kSlot), source.vertexRecord));
    }
    for (size_t k = 0; k < sources.size(); ++k) {
        char* out = file_.room(kObjVertexLineRoom);
        file_.commit(sources[k].normalRecord == kFaceNormalSource
                         ? objNormalLine(out, primitive.normals[k])
                         : lines.normal(out, sources[k].normalRecord));
    }
}

void StandardObjWriter::face(uint64_t a, uint64_t b, uint64_t c) {
    char* out = file_.room(kLineRoom);
    *out++ = 'f';
    for (uint64_t corner : {a, b, c}) {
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
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
            c = '_';
        }
    }
    return name;
}

}  // namespace pak
