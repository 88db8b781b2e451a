#pragma once

// Scenes and cameras for the renderer's tests, where a pixel's position is easy to foresee.

#include <array>

#include "render/SoftwareRenderer.h"

namespace pak {

inline constexpr std::array<uint8_t, 4> kBackground{0, 0, 0, 255};

// Flat colours, so that a pixel shows which face covers it: untextured faces are red.
inline RenderSettings unlit() {
    RenderSettings settings;
    settings.background = kBackground;
    settings.untextured = {255, 0, 0};
    settings.ambient = 1;
    settings.diffuse = 0;
    return settings;
}

// A camera at the origin looking down -Z with a focal length of one pixel: a point at depth d
// whose x and y are (px - width / 2) * d and (height / 2 - py) * d lands on pixel position
// (px, py).
inline Camera pixelCamera() {
    Camera camera;
    camera.eye = {0, 0, 0};
    camera.right = {1, 0, 0};
    camera.up = {0, 1, 0};
    camera.forward = {0, 0, -1};
    camera.focalPixels = 1;
    camera.nearDepth = 0.1;
    return camera;
}

struct ScreenPoint {
    double x, y;
};

inline FrameVector onScreen(ScreenPoint point, int width, int height, double depth = 1) {
    return {static_cast<float>((point.x - width / 2.0) * depth),
            static_cast<float>((height / 2.0 - point.y) * depth), static_cast<float>(-depth)};
}

inline RenderTriangle triangle(std::array<FrameVector, 3> corners, int texture = -1) {
    RenderTriangle t;
    t.positions = corners;
    t.normals.fill({0, 0, 1});
    t.texture = texture;
    return t;
}

}  // namespace pak
