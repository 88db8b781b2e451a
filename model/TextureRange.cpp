/*
 * Finds, over an object's vertices, the shift and range that TextureRange::u and v use.
 */
#include "model/TextureRange.h"

#include <algorithm>
#include <cstdlib>

namespace pak {

TextureRange TextureRange::of(std::span<const VertexRecord> vertices) {
    // These start values decide the empty case: with no vertices, shift and range are both 32. For
    // u values from -10 to 50, the shift is 10 and the range is 60.
    int64_t maxU = 0, minU = 32, maxV = 0, minV = 32;
    for (const VertexRecord& vertex : vertices) {
        maxU = std::max<int64_t>(maxU, vertex.u);
        minU = std::min<int64_t>(minU, vertex.u);
        maxV = std::max<int64_t>(maxV, vertex.v);
        minV = std::min<int64_t>(minV, vertex.v);
    }
    TextureRange range;
    range.shiftU = std::llabs(minU);
    range.shiftV = std::llabs(minV);
    range.rangeU = maxU + range.shiftU;
    range.rangeV = maxV + range.shiftV;
    return range;
}

}  // namespace pak
