#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The vertical (or, for a tall picture, horizontal) field of view.
constexpr double kFieldOfViewDegrees = 40;
// Room around the model's sphere at the start view.
constexpr double kMargin = 1.08;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

SceneBounds boundsOf(const RenderScene& scene) {
    if (scene.triangles.empty()) {
        return {};
    }
    std::array<double, 3> low{}, high{};
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    for (const RenderTriangle& triangle : scene.triangles) {
        for (const FrameVector& p : triangle.positions) {
            const std::array<double, 3> point{p.x, p.y, p.z};
            for (size_t axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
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
    return bounds;
}

Camera frameView(const SceneBounds& bounds, const ViewAngles& view, int width, int height) {
    const double yaw = radians(std::isfinite(view.yaw) ? view.yaw : 0);
    const double pitch =
        radians(std::clamp(std::isfinite(view.pitch) ? view.pitch : 0, -89.0, 89.0));
    const double zoom = std::clamp(std::isfinite(view.zoom) ? view.zoom : 1.0, 0.05, 100.0);
    const double radius = bounds.radius > 0 ? bounds.radius : 1.0;
    const double halfField = radians(kFieldOfViewDegrees / 2);

    Camera camera;
    const std::array<double, 3> towardsEye{std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                                           std::cos(pitch) * std::cos(yaw)};
    for (size_t axis = 0; axis < 3; ++axis) {
        camera.forward[axis] = -towardsEye[axis];
    }
    std::array<double, 3> right = cross(camera.forward, {0, 1, 0});
    const double length = std::hypot(right[0], right[1], right[2]);
    for (double& component : right) {
        component /= length;
    }
    camera.right = right;
    camera.up = cross(right, camera.forward);
    const double halfWidth = std::max(1, width) / 2.0;
    const double halfHeight = std::max(1, height) / 2.0;
    camera.focalPixels = std::min(halfWidth, halfHeight) / std::tan(halfField);

    // Far enough that every corner of the box lies inside the picture: a corner at x, y
    // across the view and z along it (from the centre) needs a distance d with
    // f * |x| / (d + z) <= half the width, and the same for y.
    const std::array<double, 3> centre{bounds.centre.x, bounds.centre.y, bounds.centre.z};
    double fitting = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const std::array<double, 3> point{corner & 1 ? bounds.high.x : bounds.low.x,
                                          corner & 2 ? bounds.high.y : bounds.low.y,
                                          corner & 4 ? bounds.high.z : bounds.low.z};
        std::array<double, 3> relative{};
        for (size_t axis = 0; axis < 3; ++axis) {
            relative[axis] = point[axis] - centre[axis];
        }
        auto along = [&](const std::array<double, 3>& axis) {
            return relative[0] * axis[0] + relative[1] * axis[1] + relative[2] * axis[2];
        };
        const double z = along(camera.forward);
        fitting = std::max(
            {fitting, std::abs(along(camera.right)) * camera.focalPixels / halfWidth - z,
             std::abs(along(camera.up)) * camera.focalPixels / halfHeight - z, radius * 1e-3 - z});
    }
    if (!(fitting > 0) || !std::isfinite(fitting)) {
        fitting = radius / std::sin(halfField);
    }
    const double distance = kMargin * fitting / zoom;
    for (size_t axis = 0; axis < 3; ++axis) {
        camera.eye[axis] = centre[axis] + towardsEye[axis] * distance;
    }
    camera.nearDepth = std::max(distance, radius) * 1e-3;
    return camera;
}
