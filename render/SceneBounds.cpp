/*
 * Computes a scene's bounds in one pass over every triangle corner. It finds the axis-aligned box,
 * whose middle is the centre and whose half diagonal is the radius. It also keeps the corner lying
 * farthest each way along each of 64 spiral directions. Those up to 128 corners are sorted and
 * repeats dropped to form the outline. Corners with a non-finite coordinate are kept out of the
 * outline.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "render/RenderScene.h"

namespace pak {

namespace {

// Directions spread evenly over half the sphere (a Fibonacci spiral), each taken both ways. A
// view's outermost corner lies outermost along some direction; for a box it is always one of
// these, for a rounded hull one near it.
constexpr size_t kOutlineDirections = 64;

struct Directions {
    std::array<double, kOutlineDirections> x, y, z;
};

Directions outlineDirections() {
    Directions directions{};
    // π(3 − √5), about 2.4 radians: each direction turns this far from the one before, so the
    // points do not line up along the spiral.
    const double goldenAngle = std::numbers::pi * (3 - std::sqrt(5.0));
    for (size_t i = 0; i < kOutlineDirections; ++i) {
        // Heights run evenly from 1 − 0.5/64 at i = 0 down to 0.5/64 at i = 63: the upper half
        // only, since `least` uses each direction reversed.
        const double height = 1 - (static_cast<double>(i) + 0.5) / kOutlineDirections;
        const double across = std::sqrt(1 - height * height);
        const double angle = goldenAngle * static_cast<double>(i);
        directions.x[i] = across * std::cos(angle);
        directions.y[i] = across * std::sin(angle);
        directions.z[i] = height;
    }
    return directions;
}

bool isFinite(const FrameVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

SceneBounds boundsOf(const RenderScene& scene) {
    if (scene.triangles.empty()) {
        return {};
    }
    // A function-local static, so it is built once, on the first call with a non-empty scene.
    static const Directions directions = outlineDirections();
    std::array<double, 3> low{}, high{};
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    std::array<double, kOutlineDirections> most{}, least{};
    most.fill(std::numeric_limits<double>::lowest());
    least.fill(std::numeric_limits<double>::max());
    std::array<FrameVector, kOutlineDirections> mostAt{}, leastAt{};
    bool any = false;
    for (const RenderTriangle& triangle : scene.triangles) {
        for (const FrameVector& p : triangle.positions) {
            const std::array<double, 3> point{p.x, p.y, p.z};
            for (size_t axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
            }
            if (!isFinite(p)) {
                continue;
            }
            any = true;
            for (size_t i = 0; i < kOutlineDirections; ++i) {
                const double along =
                    directions.x[i] * p.x + directions.y[i] * p.y + directions.z[i] * p.z;
                // Strict comparisons: of corners tied along a direction, the first one met is
                // kept.
                if (along > most[i]) {
                    most[i] = along;
                    mostAt[i] = p;
                }
                if (along < least[i]) {
                    least[i] = along;
                    leastAt[i] = p;
                }
            }
        }
    }
    SceneBounds bounds;
    bounds.low = {static_cast<float>(low[0]), static_cast<float>(low[1]),
                  static_cast<float>(low[2])};
    bounds.high = {static_cast<float>(high[0]), static_cast<float>(high[1]),
                   static_cast<float>(high[2])};
    bounds.centre = {static_cast<float>((low[0] + high[0]) / 2),
                     static_cast<float>((low[1] + high[1]) / 2),
                     static_cast<float>((low[2] + high[2]) / 2)};
    const double dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
    bounds.radius = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) / 2);
    // When every corner was non-finite, mostAt and leastAt hold only their zero-initialised
    // values. Skipping them leaves the outline empty, and frameView then uses the box's corners.
    if (any) {
        bounds.outline.assign(mostAt.begin(), mostAt.end());
        bounds.outline.insert(bounds.outline.end(), leastAt.begin(), leastAt.end());
        auto order = [](const FrameVector& a, const FrameVector& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        };
        auto same = [](const FrameVector& a, const FrameVector& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        };
        // Ordering by x, then y, then z puts equal corners next to each other so std::unique drops
        // the repeats. A corner that is outermost along several directions appears once.
        std::sort(bounds.outline.begin(), bounds.outline.end(), order);
        bounds.outline.erase(std::unique(bounds.outline.begin(), bounds.outline.end(), same),
                             bounds.outline.end());
    }
    return bounds;
}

}  // namespace pak
