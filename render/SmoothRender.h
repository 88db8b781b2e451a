#pragma once

// Pictures with smooth edges, for what is kept rather than turned by hand (`pakexport render`,
// the splash logo): each pixel the average of samplesPerSide x samplesPerSide points that
// renderScene draws. The work grows with the square of samplesPerSide, the memory does not: the
// points are drawn a tile at a time.

#include "render/SoftwareRenderer.h"

namespace pak {

inline constexpr int kSmoothSamplesPerSide = 2;

// Throws a wrong-request error for a size isRenderableSize refuses, or for samplesPerSide outside 1
// to 8.
RgbaImage renderSmoothed(const RenderScene& scene, const Camera& camera, int width, int height,
                         const RenderSettings& settings = {},
                         int samplesPerSide = kSmoothSamplesPerSide);

}  // namespace pak
