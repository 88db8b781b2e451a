#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace pak {

namespace {

// The vertical (or, for a tall picture, horizontal) field of view.
constexpr double kFieldOfViewDegrees = 40;
// The share of the picture's width or height that the model takes at zoom 1, the other side
// taking as much or less: room around the model.
constexpr double kFill = 0.8;
// Halving an interval this often leaves a part in 4 * 10^9 of it: far below a pixel.
constexpr int kHalvings = 32;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A point of the scene's outline relative to the centre of its box, in the camera's axes:
// across to the right, up, and along the view (positive away from the eye).
struct ViewedPoint {
    double across, up, along;
};

// The outline's points, or the box's corners where the bounds have no outline.
std::vector<ViewedPoint> viewedOutline(const SceneBounds& bounds, const Camera& camera) {
    std::vector<FrameVector> points = bounds.outline;
    if (points.empty()) {
        for (int corner = 0; corner < 8; ++corner) {
            points.push_back({corner & 1 ? bounds.high.x : bounds.low.x,
                              corner & 2 ? bounds.high.y : bounds.low.y,
                              corner & 4 ? bounds.high.z : bounds.low.z});
        }
    }
    std::vector<ViewedPoint> viewed;
    viewed.reserve(points.size());
    for (const FrameVector& point : points) {
        const std::array<double, 3> relative{point.x - bounds.centre.x, point.y - bounds.centre.y,
                                             point.z - bounds.centre.z};
        auto along = [&](const std::array<double, 3>& axis) {
            return relative[0] * axis[0] + relative[1] * axis[1] + relative[2] * axis[2];
        };
        viewed.push_back({along(camera.right), along(camera.up), along(camera.forward)});
    }
    return viewed;
}

// With the eye `distance` before the centre: how far the line of sight must be moved across (to
// the right or up, as `coordinate` picks) so that the points' projections reach as far to one
// side as to the other, and how far that is, in units of the focal length.
struct CentredSpan {
    double shift = 0;
    double halfSpan = 0;
};

template <typename Coordinate>
CentredSpan centredSpan(const std::vector<ViewedPoint>& points, double distance,
                        Coordinate coordinate) {
    // A point's projection is (coordinate - shift) * scale: linear in the shift.
    std::vector<std::pair<double, double>> lines;  // (coordinate * scale, scale)
    lines.reserve(points.size());
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const ViewedPoint& point : points) {
        const double scale = 1 / (distance + point.along);
        lines.emplace_back(coordinate(point) * scale, scale);
        low = std::min(low, coordinate(point));
        high = std::max(high, coordinate(point));
    }
    // The sum and the half difference of the outermost projections on either side.
    auto spread = [&](double shift) {
        double least = std::numeric_limits<double>::max();
        double most = std::numeric_limits<double>::lowest();
        for (const auto& [offset, scale] : lines) {
            const double projected = offset - shift * scale;
            least = std::min(least, projected);
            most = std::max(most, projected);
        }
        return std::pair{most + least, (most - least) / 2};
    };
    // The sum falls as the shift grows, from >= 0 at the least coordinate to <= 0 at the
    // greatest: halving the interval finds where it is 0.
    for (int step = 0; step < kHalvings && low < high; ++step) {
        const double middle = (low + high) / 2;
        (spread(middle).first > 0 ? low : high) = middle;
    }
    const double shift = (low + high) / 2;
    return {shift, spread(shift).second};
}

}  // namespace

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

    // The eye looks along `forward` from `distance` before the centre, moved across so that the
    // model's picture is centred. The picture shrinks as the eye goes back: halving the
    // distances between just before the nearest point and far away finds where it fills its
    // share of the picture's width or height.
    const std::vector<ViewedPoint> points = viewedOutline(bounds, camera);
    const auto across = [](const ViewedPoint& point) { return point.across; };
    const auto upwards = [](const ViewedPoint& point) { return point.up; };
    const double allowedX = kFill * halfWidth / camera.focalPixels;
    const double allowedY = kFill * halfHeight / camera.focalPixels;
    auto fits = [&](double distance) {
        return centredSpan(points, distance, across).halfSpan <= allowedX &&
               centredSpan(points, distance, upwards).halfSpan <= allowedY;
    };
    double nearest = 0;
    for (const ViewedPoint& point : points) {
        nearest = std::min(nearest, point.along);
    }
    // Every point lies within the radius of the centre, and within twice of it from the line
    // of sight wherever it is moved: from `far` the picture fits.
    double near = -nearest + radius * 1e-3;
    double far = 2 * radius + 2 * radius / (kFill * std::tan(halfField));
    double fitting = radius / std::sin(halfField);
    if (std::isfinite(far) && far > near && fits(far)) {
        for (int step = 0; step < kHalvings; ++step) {
            const double middle = (near + far) / 2;
            (fits(middle) ? far : near) = middle;
        }
        fitting = far;
    }
    const double shiftX = centredSpan(points, fitting, across).shift;
    const double shiftY = centredSpan(points, fitting, upwards).shift;
    const double distance = fitting / zoom;
    const std::array<double, 3> centre{bounds.centre.x, bounds.centre.y, bounds.centre.z};
    for (size_t axis = 0; axis < 3; ++axis) {
        camera.eye[axis] = centre[axis] + towardsEye[axis] * distance + right[axis] * shiftX +
                           camera.up[axis] * shiftY;
    }
    camera.nearDepth = std::max(distance, radius) * 1e-3;
    return camera;
}

}  // namespace pak
