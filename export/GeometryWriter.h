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
class PakReader;
class TextureNameTable;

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
// table order. It numbers the elements of a single file across objects: the vertex base grows
// by each object's vertex count and the normal base by its normal count, so that every face names
// its own object's elements. Each object file of multiple-file mode counts from 1.
class GeometryWriter {
  public:
    GeometryWriter(PakReader& pak, const ObjectTable& table, TextureNameTable& textureNames,
                   TexCoordPair& texCoord, ViewerDisplay& display, GeometryTarget target);

    // Writes object row `rowNo` (counted from 1). A damaged package throws a PakError.
    void writeObject(int rowNo);

    // Vertices plus polygons written so far.
    int64_t runningCount() const { return runningCount_; }
    int64_t verticesWritten() const { return verticesWritten_; }
    int64_t facesWritten() const { return facesWritten_; }

  private:
    // A vertex of the object in hand, its second and third coordinate exchanged.
    struct VertexSlot {
        int32_t x, z, y;
        int64_t u, v;  // texture coordinates, shifted to start at 0 before they are scaled
    };

    // A block of records that an object row points at: the count as the table shows it, the
    // count (none when negative) and the block's position in the package.
    struct RowBlock {
        const std::string& countText;
        int64_t count;
        int64_t start;
    };
    RowBlock blockOf(int rowNo, int64_t objectOffset, int countValue, int offsetValue) const;

    void readTextureTable(int rowNo, int64_t objectOffset, int64_t count);
    int64_t writeVertices(ObjWriter& out, int rowNo, int64_t objectOffset);
    int64_t writeNormals(ObjWriter& out, int rowNo, int64_t objectOffset);
    int64_t writeFaces(ObjWriter& out, int rowNo, int64_t objectOffset);
    // Tests that `count` records of `recordSize` bytes from `start` lie inside the package,
    // before any of them is read or room is made for them.
    void checkBlock(int rowNo, int64_t start, int64_t count, int recordSize,
                    const char* what) const;

    PakReader& pak_;
    const ObjectTable& table_;
    TextureNameTable& textureNames_;
    TexCoordPair& texCoord_;
    ViewerDisplay& display_;
    GeometryTarget target_;

    std::vector<VertexSlot> vertices_;
    int64_t vertexBase_ = 0;
    int64_t normalBase_ = 0;
    int64_t runningCount_ = 0;
    int64_t verticesWritten_ = 0;
    int64_t facesWritten_ = 0;
};
