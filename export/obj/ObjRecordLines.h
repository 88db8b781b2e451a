#pragma once

// The v, vt and vn lines of the records of one object of a standard OBJ file. An object's
// vertices share their records (about four vertices to a record in a large model), and vertices
// of the same record have the same numbers: each record's lines are made once, on the thread
// that builds the object, and copied for each of its vertices as the file is written.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "export/common/NumberText.h"
#include "export/mesh/OutputMesh.h"

namespace pak {

class ObjRecordLines {
  public:
    // A line's text is kept at the start of a slot of this size, its length in the slot's last
    // byte, and copied whole, a fixed size that needs no call; the longest line, "vn" and three
    // floats with their blanks and the LF, fits.
    static constexpr size_t kSlot = 64;

    // Makes the lines of every record of the object last built into `records`.
    void make(const OutputMeshRoom& records);

    // Each copies the line of `record` to `out`, storing kSlot bytes there, and gives its end.
    char* position(char* out, uint32_t record) const { return copy(positions_, out, record); }
    char* texCoord(char* out, uint32_t record) const { return copy(texCoords_, out, record); }
    char* normal(char* out, uint32_t record) const { return copy(normals_, out, record); }

    using Slots = std::vector<std::array<char, kSlot>>;

  private:
    static char* copy(const Slots& lines, char* out, uint32_t record) {
        std::memcpy(out, lines[record].data(), kSlot);
        return out + static_cast<uint8_t>(lines[record][kSlot - 1]);
    }

    Slots positions_, texCoords_, normals_;
};

// The longest line, and the room a line is made in: writeShortestFloat stores beyond its text.
inline constexpr size_t kObjVertexLineMax = 2 + 3 * (1 + kShortestFloatTextMax) + 1;
inline constexpr size_t kObjVertexLineRoom = 128;

// "vn x y z", made at `out`, which has kObjVertexLineRoom bytes of room; gives its end.
char* objNormalLine(char* out, const FrameVector& normal);

}  // namespace pak
