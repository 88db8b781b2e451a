#pragma once

// One object as the modern writers take it: in the output frame, split into one primitive per
// texture slot and one for the polygons drawn untextured (model/PolygonPlacement decides which),
// each corner a (position, normal, texture coordinate) vertex, shared by every corner of the same
// vertex and normal record, every triangle wound counter-clockwise seen from the side its normals
// point to.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ObjectMesh.h"
#include "model/OutputFrame.h"
#include "model/PolygonPlacement.h"
#include "util/WarningList.h"

namespace pak {

// The vertices are kept attribute by attribute, each array laid out as glTF lays out its
// attributes: three floats per position and normal, two per texture coordinate.
struct OutputPrimitive {
    int32_t materialSlot = 0;  // into the object's texture table, or kUntexturedSlot
    // The package's texture of that slot; null for the untextured primitive (or a list not read).
    const TextureListEntry* texture = nullptr;
    std::vector<FrameVector> positions;
    std::vector<FrameVector> normals;      // unit length
    std::vector<FrameTexCoord> texCoords;  // origin top left
    std::vector<uint32_t> indices;         // three per triangle
    FrameVector min, max;                  // of the positions
};

static_assert(sizeof(FrameVector) == 3 * sizeof(float) &&
                  sizeof(FrameTexCoord) == 2 * sizeof(float),
              "the vertex arrays are written to glTF buffers as they are in memory");

// The vertices of one primitive so far, found by vertex record: for each record the last vertex
// made from it, and for each vertex the one made before it from the same record and the normal
// it was made with.
struct SharedCorners {
    struct Made {
        uint32_t previous;
        uint32_t normalKey;
    };
    std::vector<uint32_t> last;
    std::vector<Made> made;
};

// What building an object takes besides its result. Kept from object to object, like the spare
// primitives: large blocks allocated and freed per object cost more in page faults than the
// work itself.
struct OutputMeshRoom {
    std::vector<FrameVector> positions;
    std::vector<std::optional<FrameVector>> normals;
    std::vector<FrameTexCoord> texCoords;
    std::vector<uint32_t> primitiveOfSlot;
    // By primitive, in the order they are made:
    std::vector<SharedCorners> shared;
};

struct OutputMesh {
    std::vector<OutputPrimitive> primitives;  // by texture slot, ascending; untextured last
    int64_t triangles = 0;
    // Primitives of earlier objects, kept for their room; not part of the mesh.
    std::vector<OutputPrimitive> spare;
    OutputMeshRoom room;
};

// Builds `mesh` into `out` (whose room is kept for the next object), its polygons placed by
// PolygonPlacement over the package's texture list `textures`. The faults of its polygons go to
// `problems`, one line per kind (PolygonFaults). A corner whose normal is zero takes the face's
// normal; a face without area and without normals takes +Y.
void buildOutputMesh(const ObjectMesh& mesh, const TextureList* textures, double scale,
                     OutputMesh& out, WarningList& problems);

}  // namespace pak
