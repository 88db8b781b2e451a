#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/classic/TexCoordPair.h"

namespace pak {

class TextBuffer;
struct ObjectMesh;

// The OBJ lines of the blocks of one object, each block's lines once it was read.

// The "v" and "vt" lines of every vertex, numbered from `vertexBase` + 1, then
// "# <count> texture vertices"; `texCoord` is the pair the objects before left behind, and
// comes back as this object's vertices leave it: a coordinate whose range is 0 keeps its value.
void writeVertexLines(TextBuffer& out, const ObjectMesh& mesh, int64_t vertexBase,
                      TexCoordPair& texCoord, std::string_view count);

// The pair that writeVertexLines leaves behind, without writing a line.
TexCoordPair texCoordAfter(const ObjectMesh& mesh, TexCoordPair texCoord);

// "# <count> normals?", then the "vn" lines.
void writeNormalLines(TextBuffer& out, const ObjectMesh& mesh, std::string_view count);

// "# <count> faces", then the "f" lines, their vertices and normals counted after those of the
// same file before this object's, with a material switch before the first face and wherever the
// texture changes. `materialNames` names the material of each texture slot (index = slot
// number); a slot beyond the list names none.
void writeFaceLines(TextBuffer& out, const ObjectMesh& mesh, int64_t vertexBase, int64_t normalBase,
                    const std::vector<std::string>& materialNames, std::string_view count);

// The most bytes the lines of one object can take, every number and name at its longest and a
// material switch before every face: a bound for an export's size before it is written.
int64_t maxObjectLinesBytes(int64_t vertices, int64_t normals, int64_t faces);

}  // namespace pak
