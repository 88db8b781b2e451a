#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/classic/TexCoordPair.h"
#include "model/TextureRange.h"

namespace pak {

class ChunkWriter;
struct ObjectMesh;

// What the classic OBJ lines of one object need besides its mesh: where its numbering starts and
// what the objects before it left behind. Everything is a copy, so that the lines can be formatted
// on another thread while the objects before are still being written.
struct ObjectLinesInput {
    const ObjectMesh* mesh = nullptr;
    // Vertices and normals of the same file before this object's.
    int64_t vertexBase = 0;
    int64_t normalBase = 0;
    // The texture coordinate pair as the objects before left it, and how the mesh's coordinates
    // are placed.
    TexCoordPair texCoord;
    TextureRange textureRange;
    // The object table's count texts, written as they stand.
    std::string vertexCount;
    std::string normalCount;
    std::string faceCount;
    // The material of each texture slot (index = slot number), fit to stand in one line; a slot
    // beyond the list names none.
    std::vector<std::string> materialNames;
};

// Formats the lines of each block of the mesh that was read whole, in one section each:
//  - vertices: "v" and "vt" lines, then "# <count> texture vertices";
//  - normals: "# <count> normals?", then the "vn" lines;
//  - faces: "# <count> faces", then the "f" lines with a material switch before the first face
//    and wherever the texture changes.
// A mesh read only up to a fault gets the sections of the blocks before it.
void formatObjectLines(const ObjectLinesInput& input, ChunkWriter& out);

// The texture coordinate pair as the mesh's vertices, whose range is `range`, leave it: a
// coordinate whose range is 0 keeps the value it came with.
TexCoordPair texCoordAfter(const ObjectMesh& mesh, const TextureRange& range, TexCoordPair before);

// The most bytes the lines of one object can take, every number and name at its longest and a
// material switch before every face: a bound for an export's size before it is written.
int64_t maxObjectLinesBytes(int64_t vertices, int64_t normals, int64_t faces);

}  // namespace pak
