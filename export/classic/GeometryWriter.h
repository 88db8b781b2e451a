#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/classic/TexCoordPair.h"
#include "export/common/ExportMode.h"
#include "model/ObjectMesh.h"
#include "util/TextBuffer.h"

namespace pak {

class RunDisplay;
class GroupObjects;
class OutputFile;
class TextureNameTable;

// Where the objects of a run go.
struct GeometryTarget {
    ExportMode mode = ExportMode::SingleFile;
    // Single-file mode: the group's OBJ file, already open with its head written.
    OutputFile* groupFile = nullptr;
    // Multiple-file mode: the folder of the object files.
    std::filesystem::path modelFolder;
    // The file name of the group's material library, for the "mtllib " line of object files.
    std::string materialLibrary;
    int16_t groupNo = 0;
};

// An object's OBJ lines, formatted apart from the file and the panes they go to, each block's
// lines once the block was read.
struct FormattedObject {
    ObjectMesh mesh;
    TextBuffer vertexLines;
    TextBuffer normalLines;
    TextBuffer faceLines;
    TexCoordPair texCoordAfter;  // the pair as the object's vertices leave it
};

// Writes the objects of the object table as OBJ groups, one call of writeObject per row, in
// table order, and the pane lines that go with them. It reads nothing: each object comes in as
// the mesh readObjectRow read for its row, and the row's header values give the counts. It
// numbers the elements of a single file across objects: the vertex base grows
// by each object's vertex count and the normal base by its normal count, so that every face names
// its own object's elements. Each object file of multiple-file mode counts from 1.
class GeometryWriter {
  public:
    GeometryWriter(const GroupObjects& table, TextureNameTable& textureNames,
                   TexCoordPair& texCoord, RunDisplay& display, GeometryTarget target);

    // Writes object row `rowNo` (counted from 1) from `mesh`, the object at the row's offset.
    // Rows are written in order. A mesh read only up to a fault is written up to
    // the same point as its part would have been read, and then its fault (a PakError) is
    // thrown. After a writeObject that threw, the writer takes no more objects.
    void writeObject(int rowNo, const ObjectMesh& mesh);

    // writeObject in two steps, so that the next object can be formatted while one is written:
    // formatObject stores the row's texture names and formats its lines, and touches nothing
    // that writeFormatted uses; writeFormatted shows and writes them. Each step takes the rows
    // in order.
    FormattedObject formatObject(int rowNo, ObjectMesh mesh);
    void writeFormatted(int rowNo, const FormattedObject& object);

    int64_t runningCount() const { return verticesWritten_ + facesWritten_; }
    int64_t verticesWritten() const { return verticesWritten_; }
    int64_t facesWritten() const { return facesWritten_; }

  private:
    void writeObjectParts(int rowNo, const FormattedObject& object);
    void writeTextureTable(int rowNo, const ObjectMesh& mesh);

    const GroupObjects& table_;
    TextureNameTable& textureNames_;
    TexCoordPair& texCoord_;
    RunDisplay& display_;
    GeometryTarget target_;

    int64_t verticesWritten_ = 0;
    int64_t facesWritten_ = 0;
    bool failed_ = false;

    // The formatting side: the vertices and normals of the group file before the next object's,
    // and the texture coordinate pair as the objects formatted so far leave it.
    int64_t vertexBase_ = 0;
    int64_t normalBase_ = 0;
    TexCoordPair formatTexCoord_;
};

// The head of a classic OBJ file: "mtllib <materialLibrary>" and "# ".
void writeObjFileHead(OutputFile& file, std::string_view materialLibrary);

}  // namespace pak
