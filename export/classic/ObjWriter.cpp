/*
 * Wraps one OutputFile, replaced on construction, and writes the fixed head and group lines of a
 * classic OBJ file, leaving the vertex, normal and face sections to a FormatAhead that writes each
 * one straight into the file.
 */
#include "export/classic/ObjWriter.h"

#include "export/classic/FormatAhead.h"
#include "export/common/ObjLines.h"
#include "util/SafeName.h"

ObjWriter::ObjWriter(const std::filesystem::path& path) : file_(path, OutputFile::Mode::Replace) {}

int64_t ObjWriter::maxObjectBytes(int64_t vertices, int64_t normals, int64_t faces) {
    using namespace objlines;
    // Each vertex is charged with its texture vertex line and each face with a material switch;
    // for example, 10 vertices and 4 faces give the head plus 10 vertex pairs plus 4
    // face-and-switch lines.
    return int64_t{kObjectHeadMax} + vertices * int64_t{kVertexLineMax + kTextureVertexLineMax} +
           normals * int64_t{kNormalLineMax} + faces * int64_t{kFaceLineMax + kMaterialSwitchMax};
}

void ObjWriter::groupFileHead(std::string_view materialLibrary) {
    objlines::textLine(file_, "mtllib ", materialLibrary, "");
    file_.writeLine("# ");
}

void ObjWriter::objectFileHead(std::string_view materialLibrary, std::string_view objectName) {
    groupFileHead(materialLibrary);
    // An object file's head is the group head plus one comment naming the object.
    objlines::textLine(file_, "# Object ", oneLineText(objectName), "");
}

void ObjWriter::groupLine(std::string_view objectName) {
    objlines::textLine(file_, "g ", oneLineText(objectName), "");
}

void ObjWriter::section(FormatAhead& ahead) {
    ahead.writeSectionTo(file_);
}
