#include "model/OutputFrame.h"

#include <cmath>
#include <cstdint>

#include "model/TextureRange.h"

namespace pak {

namespace {

using outputframe::dot;
using outputframe::Vector64;

Vector64 toFrame(int32_t x, int32_t y, int32_t z) {
    return {-static_cast<double>(x), static_cast<double>(z), static_cast<double>(y)};
}

std::optional<FrameVector> unit(const Vector64& v) {
    double length = std::sqrt(dot(v, v));
    if (!(length > 0) || !std::isfinite(length)) {
        return std::nullopt;
    }
    return FrameVector{static_cast<float>(v.x / length), static_cast<float>(v.y / length),
                       static_cast<float>(v.z / length)};
}

}  // namespace

FrameVector positionInOutputFrame(const VertexRecord& vertex, double scale) {
    Vector64 v = toFrame(vertex.x, vertex.y, vertex.z);
    return {static_cast<float>(v.x * scale), static_cast<float>(v.y * scale),
            static_cast<float>(v.z * scale)};
}

std::optional<FrameVector> normalInOutputFrame(const NormalRecord& normal) {
    return unit(toFrame(normal.nx, normal.ny, normal.nz));
}

std::vector<FrameTexCoord> texCoordsInOutputFrame(std::span<const VertexRecord> vertices) {
    std::vector<FrameTexCoord> coordinates;
    texCoordsInOutputFrame(vertices, coordinates);
    return coordinates;
}

void texCoordsInOutputFrame(std::span<const VertexRecord> vertices,
                            std::vector<FrameTexCoord>& coordinates) {
    const TextureRange range = TextureRange::of(vertices);
    coordinates.reserve(coordinates.size() + vertices.size());
    for (const VertexRecord& vertex : vertices) {
        double u = range.rangeU > 0 ? range.u(vertex) : 0.0;
        double v = range.rangeV > 0 ? range.v(vertex) : 0.0;
        coordinates.push_back({static_cast<float>(u), static_cast<float>(1.0 - v)});
    }
}

std::optional<FrameVector> faceNormal(const FrameVector& a, const FrameVector& b,
                                      const FrameVector& c) {
    return unit(outputframe::areaNormal(a, b, c));
}

}  // namespace pak
