#pragma once

#include <cstdint>
#include <span>

#include "model/PakLayout.h"

namespace pak {

// How the texture coordinates of an object's vertices are placed on the image, in every export:
// u and v are shifted by the magnitude of their smallest value (taken as at most 32) and divided
// by their range, the largest value (taken as at least 0) plus that shift. A coordinate whose
// range is 0 cannot be placed this way; each export says what it uses instead.
struct TextureRange {
    int64_t shiftU = 0;
    int64_t shiftV = 0;
    int64_t rangeU = 0;
    int64_t rangeV = 0;

    static TextureRange of(std::span<const VertexRecord> vertices);

    // The vertex's coordinate placed on 0 to 1; only where its range is above 0.
    double u(const VertexRecord& vertex) const {
        return static_cast<double>(vertex.u + shiftU) / static_cast<double>(rangeU);
    }
    double v(const VertexRecord& vertex) const {
        return static_cast<double>(vertex.v + shiftV) / static_cast<double>(rangeV);
    }
};

}  // namespace pak
