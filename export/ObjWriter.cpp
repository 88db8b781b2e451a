#include "export/ObjWriter.h"

#include <array>
#include <cstring>

#include "export/NumberText.h"
#include "util/SafeName.h"

namespace {

// The room a line of the vertex, normal and face kinds is built in, and the longest line of each
// kind with its CR LF, every number at its longest text: the parts of a line need no check.
constexpr size_t kLineRoom = 512;
constexpr size_t kVertexLineMax = 2 + 3 * (kDecimalTextMax + 1) + 10 + kDecimalTextMax + 2;
constexpr size_t kTextureVertexLineMax = 3 + 2 * (kTextureCoordinateTextMax + 1) + 2;
constexpr size_t kNormalLineMax = 3 + 3 * (kDecimalTextMax + 1) + 2;
constexpr size_t kFaceLineMax = 1 + 3 * (3 + 3 * kFractionTextMax) + 15 + kDecimalTextMax + 2;
// The lines written once per object (file head, group line, the three counts) and per material
// switch, with names of at most 8 and 12 bytes and counts of at most 11 characters.
constexpr size_t kObjectHeadMax = 3 * 64 + 2 * 16 + 3 * 32;
constexpr size_t kMaterialSwitchMax = 15 + kFractionTextMax + 2 + 7 + 12 + 2;
static_assert(kVertexLineMax <= kLineRoom && kTextureVertexLineMax <= kLineRoom &&
              kNormalLineMax <= kLineRoom && kFaceLineMax <= kLineRoom);

// One line of the vertex, normal and face kinds, formatted in place at the end of the file's
// buffer: no allocation and no copy, the numbers written straight into it. One line is built at
// a time, each ended before the next begins.
class Line {
  public:
    explicit Line(OutputFile& file) : file_(file), end_(file.room(kLineRoom)) {}

    Line& text(std::string_view part) {
        std::memcpy(end_, part.data(), part.size());
        end_ += part.size();
        return *this;
    }
    // A text made beforehand at the start of a buffer of `Size` characters: the whole buffer is
    // copied, a fixed size that needs no call, and the line keeps `length` of it.
    template <size_t Size>
    Line& madeText(const std::array<char, Size>& buffer, size_t length) {
        std::memcpy(end_, buffer.data(), Size);
        end_ += length;
        return *this;
    }
    Line& decimal(int64_t value) {
        end_ = writeDecimal(end_, value);
        return *this;
    }
    Line& fraction(double value) {
        end_ = writeFraction(end_, value);
        return *this;
    }
    Line& textureCoordinate(float value) {
        end_ = writeTextureCoordinate(end_, value);
        return *this;
    }
    // Adds the CR LF and hands the line to the file.
    void end() {
        text("\r\n");
        file_.commit(end_);
    }

  private:
    OutputFile& file_;
    char* end_;
};

}  // namespace

ObjWriter::ObjWriter(const std::filesystem::path& path) : file_(path, OutputFile::Mode::Replace) {}

int64_t ObjWriter::maxObjectBytes(int64_t vertices, int64_t normals, int64_t faces) {
    return int64_t{kObjectHeadMax} + vertices * int64_t{kVertexLineMax + kTextureVertexLineMax} +
           normals * int64_t{kNormalLineMax} + faces * int64_t{kFaceLineMax + kMaterialSwitchMax};
}

void ObjWriter::line(std::string_view text) {
    file_.writeLine(text);
}

void ObjWriter::groupFileHead(std::string_view materialLibrary) {
    scratch_.assign("mtllib ").append(materialLibrary);
    line(scratch_);
    line("# ");
}

void ObjWriter::objectFileHead(std::string_view materialLibrary, std::string_view objectName) {
    groupFileHead(materialLibrary);
    scratch_.assign("# Object ").append(oneLineText(objectName));
    line(scratch_);
}

void ObjWriter::groupLine(std::string_view objectName) {
    scratch_.assign("g ").append(oneLineText(objectName));
    line(scratch_);
}

void ObjWriter::vertex(int32_t x, int32_t z, int32_t y, int64_t vertexNo, float u, float v) {
    Line vertex(file_);
    vertex.text("v ").decimal(x).text(" ").decimal(z).text(" ").decimal(y);
    vertex.text("        # ").decimal(vertexNo).end();
    Line textureVertex(file_);
    textureVertex.text("vt ").textureCoordinate(u).text(" ").textureCoordinate(v).end();
}

void ObjWriter::textureVertexCount(std::string_view count) {
    scratch_.assign("# ").append(count).append(" texture vertices");
    line(scratch_);
}

void ObjWriter::normalCount(std::string_view count) {
    scratch_.assign("# ").append(count).append(" normals?");
    line(scratch_);
}

void ObjWriter::faceCount(std::string_view count) {
    scratch_.assign("# ").append(count).append(" faces");
    line(scratch_);
}

void ObjWriter::normal(int32_t nx, int32_t ny, int32_t nz) {
    Line normal(file_);
    normal.text("vn ").decimal(nx).text(" ").decimal(ny).text(" ").decimal(nz).end();
}

void ObjWriter::useMaterial(bool firstOfObject, double textureNo, std::string_view materialName) {
    scratch_.assign(firstOfObject ? "# q textureNo: " : "# textureNo: ");
    scratch_.append(fractionText(textureNo));
    line(scratch_);
    scratch_.assign("usemtl ").append(oneLineText(materialName));
    line(scratch_);
}

void ObjWriter::face(const std::array<Corner, 3>& corners, int64_t polygonNo) {
    Line face(file_);
    face.text("f");
    for (const Corner& corner : corners) {
        // The texture vertex number is the vertex number: its text is made once.
        std::array<char, kFractionTextMax> vertexNo{};
        auto length =
            static_cast<size_t>(writeFraction(vertexNo.data(), corner.vertexNo) - vertexNo.data());
        face.text(" ").madeText(vertexNo, length).text("/");
        face.madeText(vertexNo, length).text("/").fraction(corner.normalNo);
    }
    face.text("             # ").decimal(polygonNo).end();
}
