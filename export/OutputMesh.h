#pragma once

// One object as the modern writers take it: in the output frame, split into one primitive per
// material slot, each corner a (position, normal, texture coordinate) vertex, shared by every
// corner of the same vertex and normal record, every triangle wound counter-clockwise seen from the
// side its normals point to.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/WarningList.h"
#include "model/OutputFrame.h"

struct ObjectMesh;

struct OutputVertex {
    FrameVector position;
    FrameVector normal;      // unit length
    FrameTexCoord texCoord;  // origin top left
};

struct OutputPrimitive {
    int32_t materialSlot = 0;  // into the object's texture table
    std::vector<OutputVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    size_t vertexCount = 0;         // vertices.size(), also where they are not made
    size_t indexCount = 0;          // indices.size(), likewise
    FrameVector min, max;           // of the positions
};

struct OutputMesh {
    std::vector<OutputPrimitive> primitives;  // by material slot, ascending
    int64_t triangles = 0;
    // Primitives of earlier objects, kept for their room; not part of the mesh.
    std::vector<OutputPrimitive> spare;
};

// Builds `mesh` into `out` (whose room is kept for the next object). A polygon whose references
// are no whole records is left out, with one line for it in `problems` naming the object and
// the polygon. A corner whose normal is zero takes the face's normal; a face without area and
// without normals takes +Y.
void buildOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out, WarningList& problems);

// The same without making the vertices and indices: the primitives with their material slot,
// counts and bounds only, and the same problems. Cheaper, for a walk that only needs sizes.
void measureOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out,
                       WarningList& problems);
