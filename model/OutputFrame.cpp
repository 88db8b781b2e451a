/*
 * Carries package vertex, normal and texture data into the output frame and back. toFrame applies
 * the rotation (x, y, z) -> (-x, z, y) in double precision, with the scale for positions and unit
 * length for normals. ObjectFrame inverts each step and rounds to 32-bit integers through `whole`.
 * Texture coordinates go through TextureRange on the way out and back through its shift and range.
 */
#include "model/OutputFrame.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "model/TextureRange.h"

namespace pak {

namespace {

using outputframe::dot;
using outputframe::Vector64;

Vector64 toFrame(int32_t x, int32_t y, int32_t z) {
    return {-static_cast<double>(x), static_cast<double>(z), static_cast<double>(y)};
}

// `value` rounded to the package's 32-bit integers.
int32_t whole(double value, const FaultPlace& where, std::string_view kind) {
    // nearbyint rounds in the current mode, under the default to the nearest with halves to even
    // (2.5 gives 2); the negated test also rejects NaN, which fails every comparison.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) {
        throw formatLimit(where, "a " + std::string(kind) + " of " + std::to_string(value) +
                                     " does not fit in the package's 32 bits");
    }
    return static_cast<int32_t>(rounded);
}

std::optional<FrameVector> unit(const Vector64& v) {
    double length = std::sqrt(dot(v, v));
    // The negated test catches a zero length and NaN, and infinity is rejected as well, so only a
    // finite direction is returned.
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
        // A zero range gives 0, which the turn-over below makes 1 for v.
        double u = range.rangeU > 0 ? range.u(vertex) : 0.0;
        double v = range.rangeV > 0 ? range.v(vertex) : 0.0;
        coordinates.push_back({static_cast<float>(u), static_cast<float>(1.0 - v)});
    }
}

std::array<double, 3> ObjectFrame::positionValues(const std::array<float, 3>& p) const {
    // toFrame's (x, y, z) -> (-x, z, y) undone, and the scale.
    return {-p[0] / scale, p[2] / scale, p[1] / scale};
}

std::array<double, 2> ObjectFrame::texCoordValues(const std::array<float, 2>& uv) const {
    auto axis = [&](double placed, int64_t shift, int64_t rangeOf) {
        if (rangeOf > 0) {
            return placed * static_cast<double>(rangeOf) - static_cast<double>(shift);
        }
        // With no range, the placed value is spread over newTexCoordRange: 0.5 gives 127.5, which
        // `whole` later rounds to 128.
        return placed * static_cast<double>(newTexCoordRange);
    };
    // The export turns v over so that its origin is the top left.
    return {axis(uv[0], range.shiftU, range.rangeU), axis(1.0 - uv[1], range.shiftV, range.rangeV)};
}

std::array<int32_t, 3> ObjectFrame::position(const std::array<float, 3>& p,
                                             const FaultPlace& where) const {
    const std::array<double, 3> values = positionValues(p);
    return {whole(values[0], where, "position"), whole(values[1], where, "position"),
            whole(values[2], where, "position")};
}

std::array<int32_t, 2> ObjectFrame::texCoord(const std::array<float, 2>& uv,
                                             const FaultPlace& where) const {
    const std::array<double, 2> values = texCoordValues(uv);
    return {whole(values[0], where, "texture coordinate"),
            whole(values[1], where, "texture coordinate")};
}

std::array<int32_t, 3> ObjectFrame::normal(const std::array<float, 3>& n,
                                           const FaultPlace& where) const {
    const double length =
        std::sqrt(double{n[0]} * n[0] + double{n[1]} * n[1] + double{n[2]} * n[2]);
    // A zero vector gets factor 0 and returns (0, 0, 0); otherwise it is scaled to normalLength
    // and rotated back, so (0, 1, 0) gives (0, 0, 16384) at the default length.
    const double by = length > 0 ? normalLength / length : 0;
    return {whole(-n[0] * by, where, "normal"), whole(n[2] * by, where, "normal"),
            whole(n[1] * by, where, "normal")};
}

std::optional<FrameVector> faceNormal(const FrameVector& a, const FrameVector& b,
                                      const FrameVector& c) {
    return unit(outputframe::areaNormal(a, b, c));
}

}  // namespace pak
