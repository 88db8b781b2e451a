#pragma once

// The one transform from package coordinates to the frame of every modern output (standard OBJ,
// glTF, GLB) and of the preview. Packages are laid out with z up, y pointing forward and x to
// the right. The output frame is glTF's: +Y up, the model's front towards +Z, right-handed. The
// map (x, y, z) -> (-x, z, y) is a proper rotation (180 degrees about the vertical axis after
// standing the model up), so nothing is mirrored and a face keeps its winding relative to its
// normals. Positions keep package units unless a scale is given.
//
// The classic OBJ writes (x, z, y) for positions only, which is a mirror; it keeps doing so and
// does not use this file.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/PakLayout.h"
#include "model/TextureRange.h"
#include "util/Errors.h"

namespace pak {

struct FrameVector {
    float x = 0, y = 0, z = 0;
};

// Texture coordinates with their origin at the top left of the image, as glTF has them.
struct FrameTexCoord {
    float u = 0, v = 0;
};

// The frame's arithmetic, in double precision; inline, as winding is tested for every triangle
// of an export.
namespace outputframe {

struct Vector64 {
    double x, y, z;
};

inline Vector64 widen(const FrameVector& v) {
    return {v.x, v.y, v.z};
}

inline Vector64 cross(const Vector64& a, const Vector64& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double dot(const Vector64& a, const Vector64& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The normal of the triangle a, b, c wound counter-clockwise, its length twice the area.
inline Vector64 areaNormal(const FrameVector& a, const FrameVector& b, const FrameVector& c) {
    Vector64 pa = widen(a), pb = widen(b), pc = widen(c);
    return cross({pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z});
}

}  // namespace outputframe

FrameVector positionInOutputFrame(const VertexRecord& vertex, double scale = 1.0);

// The normal rotated like the positions and brought to unit length; none for a zero vector,
// which has no direction (callers use the face's own normal instead).
std::optional<FrameVector> normalInOutputFrame(const NormalRecord& normal);

// The texture coordinates of an object's vertices, placed on the image as the classic export
// places them: u and v are shifted by the magnitude of their smallest value (taken as at most
// 32) and divided by their range, then v is turned over so that the origin is the top left. A
// coordinate whose range is 0 counts as 0 for every vertex before v is turned over.
std::vector<FrameTexCoord> texCoordsInOutputFrame(std::span<const VertexRecord> vertices);
// The same appended to `coordinates`, whose room a loop over many objects keeps.
void texCoordsInOutputFrame(std::span<const VertexRecord> vertices,
                            std::vector<FrameTexCoord>& coordinates);

// The way back, for a model packed into a package again: positions through the inverse rotation
// and scale, texture coordinates through the inverse of the object's texture range, normals at
// the length the object's normals have, each rounded to the package's integers.
struct ObjectFrame {
    double scale = 1.0;              // the export's --scale
    TextureRange range;              // the object's, as the export placed its coordinates
    int64_t newTexCoordRange = 255;  // for an axis whose range is 0 (a new object: both)
    double normalLength = 16384;

    // The package's values before they are rounded to its integers and checked.
    std::array<double, 3> positionValues(const std::array<float, 3>& p) const;
    std::array<double, 2> texCoordValues(const std::array<float, 2>& uv) const;

    // The same checked: a format-limit error placed at `where` for a value beyond 32 bits or not a
    // number.
    std::array<int32_t, 3> position(const std::array<float, 3>& p, const FaultPlace& where) const;
    std::array<int32_t, 2> texCoord(const std::array<float, 2>& uv, const FaultPlace& where) const;
    std::array<int32_t, 3> normal(const std::array<float, 3>& n, const FaultPlace& where) const;
};

// The unit normal of the triangle a, b, c wound counter-clockwise; none for a degenerate one.
std::optional<FrameVector> faceNormal(const FrameVector& a, const FrameVector& b,
                                      const FrameVector& c);

// True when the corners a, b, c run clockwise seen from the side that the corner normals point
// to, so that a writer must swap two corners to wind the face counter-clockwise. A face whose
// corner normals cancel out, or that has no area, keeps its order.
inline bool windsAgainstNormals(const FrameVector& a, const FrameVector& b, const FrameVector& c,
                                std::span<const FrameVector, 3> cornerNormals) {
    using namespace outputframe;
    Vector64 sum{0, 0, 0};
    for (const FrameVector& n : cornerNormals) {
        sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
    }
    return dot(areaNormal(a, b, c), sum) < 0;
}

}  // namespace pak
