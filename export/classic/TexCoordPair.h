#pragma once

namespace pak {

// The texture coordinate pair (u', v') of the geometry writer. It carries over from vertex to
// vertex, object to object and run to run: a coordinate whose range is 0 in an object is not
// recomputed and keeps its last value.
struct TexCoordPair {
    float u = 0;
    float v = 0;
};

}  // namespace pak
