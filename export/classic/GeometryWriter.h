#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

// One object on its way to the file: read, prepared with what the objects before it left (the
// vertices and normals of the file before it, the texture coordinate pair, its material names),
// then formatted, each block's lines once the block was read. A run passes a few of them round,
// so that their room is made once.
struct ObjectWork {
    ObjectMesh mesh;
    int64_t vertexBase = 0;
    int64_t normalBase = 0;
    TexCoordPair texCoord;
    TexCoordPair texCoordAfter;  // the pair as its vertices leave it
    std::vector<std::string> materialNames;
    std::string vertexCount;  // the object table's counts, as the count lines show them
    std::string normalCount;
    std::string faceCount;

    TextBuffer vertexLines;
    TextBuffer normalLines;
    TextBuffer faceLines;
};

// Formats the lines of `work`, prepared; touches nothing else, so that objects can be formatted
// on other threads.
void formatObject(ObjectWork& work);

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

    // writeObject in three steps, so that objects can be formatted on other threads while one is
    // written: prepareObject stores the row's texture names and takes what the rows before left
    // (rows in order), formatObject formats it, and writeFormatted shows and writes it (rows in
    // order).
    void prepareObject(int rowNo, ObjectWork& work);
    void writeFormatted(int rowNo, const ObjectWork& work);

    int64_t runningCount() const { return verticesWritten_ + facesWritten_; }
    int64_t verticesWritten() const { return verticesWritten_; }
    int64_t facesWritten() const { return facesWritten_; }

  private:
    void writeObjectParts(int rowNo, const ObjectWork& work);
    void writeTextureTable(int rowNo, const ObjectMesh& mesh);
    // Multiple-file mode: the file of `mesh`, "<name>_lod<N>.obj", or "<name>-2_lod<N>.obj" (and
    // so on) when another record of the group took the name.
    std::string objectFileName(const ObjectMesh& mesh);

    const GroupObjects& table_;
    TextureNameTable& textureNames_;
    TexCoordPair& texCoord_;
    RunDisplay& display_;
    GeometryTarget target_;

    int64_t verticesWritten_ = 0;
    int64_t facesWritten_ = 0;
    bool failed_ = false;

    // What the objects prepared so far leave: the vertices and normals of the group file before
    // the next object's, and the texture coordinate pair.
    int64_t vertexBase_ = 0;
    int64_t normalBase_ = 0;
    TexCoordPair formatTexCoord_;
    // Multiple-file mode: each file written, with the offset of the record it holds.
    std::map<std::string, int64_t> objectFiles_;
};

// The head of a classic OBJ file: "mtllib <materialLibrary>" and "# ".
void writeObjFileHead(OutputFile& file, std::string_view materialLibrary);

}  // namespace pak
