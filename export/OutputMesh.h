#pragma once

// One object as the modern writers take it: in the output frame, split into one primitive per
// material slot, each corner a (position, normal, texture coordinate) vertex, shared by every
// corner of the same vertex and normal record, every triangle wound counter-clockwise seen from the
// side its normals point to.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    FrameVector min, max;           // of the positions
};

struct OutputMesh {
    std::vector<OutputPrimitive> primitives;  // by material slot, ascending
    int64_t triangles = 0;
};

// Builds `mesh` into `out` (whose room is kept for the next object). A polygon whose references
// are no whole records is left out, with one line for it in `problems` naming the object and
// the polygon. A corner whose normal is zero takes the face's normal; a face without area and
// without normals takes +Y.
void buildOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out,
                     std::vector<std::string>& problems);
