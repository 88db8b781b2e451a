#include "export/ObjWriter.h"

#include "export/NumberText.h"

ObjWriter::ObjWriter(const std::filesystem::path& path) : file_(path, OutputFile::Mode::Replace) {}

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
    scratch_.assign("# Object ").append(objectName);
    line(scratch_);
}

void ObjWriter::groupLine(std::string_view objectName) {
    scratch_.assign("g ").append(objectName);
    line(scratch_);
}

void ObjWriter::vertex(int32_t x, int32_t z, int32_t y, int64_t vertexNo, float u, float v) {
    scratch_.assign("v ").append(decimalText(x)).append(" ").append(decimalText(z));
    scratch_.append(" ").append(decimalText(y)).append("        # ").append(decimalText(vertexNo));
    line(scratch_);
    scratch_.assign("vt ").append(textureCoordinateText(u)).append(" ");
    scratch_.append(textureCoordinateText(v));
    line(scratch_);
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
    scratch_.assign("vn ").append(decimalText(nx)).append(" ").append(decimalText(ny));
    scratch_.append(" ").append(decimalText(nz));
    line(scratch_);
}

void ObjWriter::useMaterial(bool firstOfObject, double textureNo, std::string_view materialName) {
    scratch_.assign(firstOfObject ? "# q textureNo: " : "# textureNo: ");
    scratch_.append(fractionText(textureNo));
    line(scratch_);
    scratch_.assign("usemtl ").append(materialName);
    line(scratch_);
}

void ObjWriter::face(const std::array<Corner, 3>& corners, int64_t polygonNo) {
    scratch_.assign("f");
    for (const Corner& corner : corners) {
        std::string vertexNo = fractionText(corner.vertexNo);
        scratch_.append(" ").append(vertexNo).append("/").append(vertexNo).append("/");
        scratch_.append(fractionText(corner.normalNo));
    }
    scratch_.append("             # ").append(decimalText(polygonNo));
    line(scratch_);
}
