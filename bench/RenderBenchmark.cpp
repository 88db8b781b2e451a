/*
 * Builds a synthetic scene and times the software renderer drawing it at 800 × 600 with one
 * SceneRenderer that is reused for every frame. The scene is an ellipsoid of 100,000 triangles
 * sharing one procedural 256 × 256 paletted texture. Each frame turns the view a little further
 * from kStartView and records both wall-clock time and this thread's processor time. Both lists
 * are then sorted, and their medians and the slowest processor time are printed.
 */
#include "bench/RenderBenchmark.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "render/SoftwareRenderer.h"

namespace pak {

namespace {

constexpr int kRings = 250;
constexpr int kSegments = 200;  // 2 x 250 x 200 = 100,000 triangles
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTextureSide = 256;

SceneTexture panelTexture() {
    TextureImage image;
    image.name = "PANELS.PCX";
    image.width = kTextureSide;
    image.height = kTextureSide;
    image.pixels.resize(kTextureSide * kTextureSide);
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            // This draws a checker of 32-pixel squares offset by a diagonal ramp. The value is 0
            // or 128 plus a value from 0 to 95, so it always fits a byte. For example, x = 40 and
            // y = 0 give ((1 + 0) % 2) * 128 + 280 % 96 = 128 + 88 = 216.
            image.pixels[static_cast<size_t>(y * kTextureSide + x)] =
                static_cast<uint8_t>(((x / 32 + y / 32) % 2) * 128 + (x * 7 + y * 3) % 96);
        }
    }
    // The palette is a grey ramp with green and blue raised, clamped at 255. For example, index
    // 230 maps to (230, 250, 255).
    for (int i = 0; i < 256; ++i) {
        image.palette[3 * i] = static_cast<uint8_t>(i);
        image.palette[3 * i + 1] = static_cast<uint8_t>(std::min(255, i + 20));
        image.palette[3 * i + 2] = static_cast<uint8_t>(std::min(255, i + 40));
    }
    return {image.name, image.width, image.height, image, {}};
}

// An elongated ellipsoid, like a hull, its texture repeated along it.
RenderScene hull() {
    RenderScene scene;
    scene.textures.push_back(panelTexture());
    const double radii[3] = {800, 600, 3000};
    auto corner = [&](int ring, int segment, FrameVector& position, FrameVector& normal,
                      FrameTexCoord& texCoord) {
        // Theta runs from 0 to pi over the rings, so rings 0 and kRings are the two poles. Phi
        // runs a full turn over the segments, so segment kSegments lands on the same point as
        // segment 0.
        const double theta = std::numbers::pi * ring / kRings;
        const double phi = 2 * std::numbers::pi * segment / kSegments;
        const double unit[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                std::cos(theta)};
        position = {static_cast<float>(radii[0] * unit[0]), static_cast<float>(radii[1] * unit[1]),
                    static_cast<float>(radii[2] * unit[2])};
        normal = {static_cast<float>(unit[0]), static_cast<float>(unit[1]),
                  static_cast<float>(unit[2])};
        // The texture repeats 4 times around the hull and 8 times along it. For example, segment
        // 100 gives u = 2.0, and ring 125 gives v = 4.0.
        texCoord = {static_cast<float>(4.0 * segment / kSegments),
                    static_cast<float>(8.0 * ring / kRings)};
    };
    // Each ring-and-segment cell yields exactly two triangles, so this reserve matches the final
    // count.
    scene.triangles.reserve(2 * kRings * kSegments);
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            // The corners reach ring kRings and segment kSegments. That is valid because corner()
            // uses them only to compute angles and texture coordinates.
            const int quad[4][2] = {
                {ring, segment}, {ring + 1, segment}, {ring + 1, segment + 1}, {ring, segment + 1}};
            // Both triangles split the quad along its 0–2 diagonal and keep the same corner order,
            // so they share one winding.
            for (const auto& corners : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                RenderTriangle triangle;
                triangle.texture = 0;
                for (size_t c = 0; c < 3; ++c) {
                    const auto& at = quad[corners[c]];
                    corner(at[0], at[1], triangle.positions[c], triangle.normals[c],
                           triangle.texCoords[c]);
                }
                scene.triangles.push_back(triangle);
            }
        }
    }
    return scene;
}

// The processor time of this thread: the renderer's own work, whatever else the machine runs.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds and nanoseconds of the timespec are converted to milliseconds as a double.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

void runRenderBenchmark(int frames) {
    const RenderScene scene = hull();
    const SceneBounds bounds = boundsOf(scene);
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    size_t covered = 0;
    SceneRenderer renderer;
    for (int frame = 0; frame < frames; ++frame) {
        // The yaw grows by 3 per frame from the start view, so frame 10 is turned 30 further. This
        // means no two frames draw the same view.
        ViewAngles view = kStartView;
        view.yaw += 3.0 * frame;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        // The returned image belongs to the renderer. Only its size is kept, and it is reported as
        // the bytes of a frame.
        const RgbaImage& image =
            renderer.render(scene, frameView(bounds, view, kWidth, kHeight), kWidth, kHeight);
        const auto end = std::chrono::steady_clock::now();
        cpuMilliseconds.push_back(threadMilliseconds() - cpuStart);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        covered = image.rgba.size();
    }
    // After sorting, the median is the element at index size/2, so with 5 frames it is index 2.
    // The slowest frame is back().
    std::sort(milliseconds.begin(), milliseconds.end());
    std::sort(cpuMilliseconds.begin(), cpuMilliseconds.end());
    std::printf(
        "Renderer: %zu triangles at %d x %d (%zu bytes a frame), %d frames on one thread: "
        "processor time median %.1f ms, slowest %.1f ms a frame (target <= 20 ms); wall-clock "
        "median %.1f ms\n",
        scene.triangles.size(), kWidth, kHeight, covered, frames,
        cpuMilliseconds[cpuMilliseconds.size() / 2], cpuMilliseconds.back(),
        milliseconds[milliseconds.size() / 2]);
}

}  // namespace pak
