#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/ExportMode.h"
#include "export/TexCoordPair.h"

class ViewerDisplay;
class ObjectTable;
class ObjWriter;
class TextureNameTable;
struct ObjectMesh;

// Where the objects of a run go.
struct GeometryTarget {
    ExportMode mode = ExportMode::SingleFile;
    // Single-file mode: the group's OBJ file, already open with its head written.
    ObjWriter* groupFile = nullptr;
    // Multiple-file mode: the folder of the object files.
    std::filesystem::path modelFolder;
    // The file name of the group's material library, for the "mtllib " line of object files.
    std::string materialLibrary;
    int16_t groupNo = 0;
};

// Writes the objects of the object table as OBJ groups, one call of writeObject per row, in
// table order, and the pane lines that go with them. It reads nothing: each object comes in as
// the mesh readObjectRow read for its row, and the row's cells give the counts as the table
// shows them. It numbers the elements of a single file across objects: the vertex base grows
// by each object's vertex count and the normal base by its normal count, so that every face names
// its own object's elements. Each object file of multiple-file mode counts from 1.
class GeometryWriter {
  public:
    GeometryWriter(const ObjectTable& table, TextureNameTable& textureNames, TexCoordPair& texCoord,
                   ViewerDisplay& display, GeometryTarget target);

    // Writes object row `rowNo` (counted from 1) from `mesh`, the object at the row's offset.
    // A mesh read only up to a fault is written up to the same point as its part would have
    // been read, and then its fault (a PakError) is thrown.
    void writeObject(int rowNo, const ObjectMesh& mesh);

    // Vertices plus polygons written so far.
    int64_t runningCount() const { return runningCount_; }
    int64_t verticesWritten() const { return verticesWritten_; }
    int64_t facesWritten() const { return facesWritten_; }

  private:
    void writeTextureTable(int rowNo, const ObjectMesh& mesh);
    int64_t writeVertices(ObjWriter& out, int rowNo, const ObjectMesh& mesh);
    int64_t writeNormals(ObjWriter& out, int rowNo, const ObjectMesh& mesh);
    int64_t writeFaces(ObjWriter& out, int rowNo, const ObjectMesh& mesh);

    const ObjectTable& table_;
    TextureNameTable& textureNames_;
    TexCoordPair& texCoord_;
    ViewerDisplay& display_;
    GeometryTarget target_;

    int64_t vertexBase_ = 0;
    int64_t normalBase_ = 0;
    int64_t runningCount_ = 0;
    int64_t verticesWritten_ = 0;
    int64_t facesWritten_ = 0;
};
