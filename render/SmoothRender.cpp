#include "render/SmoothRender.h"

#include <algorithm>
#include <string>

#include "util/Errors.h"

namespace pak {

namespace {

// A tile's side in output pixels: a few megabytes of points and depths at most.
constexpr int kTileSide = 256;

// Adds each samples x samples block of `tile` into the output pixel it belongs to, rounded.
void averageInto(const RgbaImage& tile, int samples, RgbaImage& picture, int left, int top) {
    const int count = samples * samples;
    for (int y = 0; y * samples < tile.height; ++y) {
        for (int x = 0; x * samples < tile.width; ++x) {
            std::array<int, 4> sum{};
            for (int dy = 0; dy < samples; ++dy) {
                const uint8_t* row =
                    tile.rgba.data() + tile.offsetOf(x * samples, y * samples + dy);
                for (int dx = 0; dx < 4 * samples; ++dx) {
                    sum[static_cast<size_t>(dx % 4)] += row[dx];
                }
            }
            uint8_t* out = picture.rgba.data() + picture.offsetOf(left + x, top + y);
            for (size_t channel = 0; channel < 4; ++channel) {
                out[channel] = static_cast<uint8_t>((sum[channel] + count / 2) / count);
            }
        }
    }
}

}  // namespace

RgbaImage renderSmoothed(const RenderScene& scene, const Camera& camera, int width, int height,
                         const RenderSettings& settings, int samplesPerSide) {
    if (samplesPerSide < 1 || samplesPerSide > 8) {
        throw wrongRequest("Cannot draw " + std::to_string(samplesPerSide) +
                           " points per pixel side: 1 to 8 are possible");
    }
    if (!isRenderableSize(width, height)) {
        // renderScene words the refusal.
        return renderScene(scene, camera, width, height, settings);
    }
    RgbaImage picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(4 * static_cast<size_t>(width) * static_cast<size_t>(height));
    SceneRenderer renderer;
    const int samples = samplesPerSide;
    for (int top = 0; top < height; top += kTileSide) {
        for (int left = 0; left < width; left += kTileSide) {
            const int tileWidth = std::min(kTileSide, width - left);
            const int tileHeight = std::min(kTileSide, height - top);
            // The same view, `samples` times larger, moved so that this tile's part of it lies
            // in the tile: the line of sight is as far from the tile's centre as from the
            // picture's centre when the picture is drawn whole.
            Camera tileCamera = camera;
            tileCamera.focalPixels *= samples;
            tileCamera.axisX = samples * (camera.axisX + width / 2.0 - left - tileWidth / 2.0);
            tileCamera.axisY = samples * (camera.axisY + height / 2.0 - top - tileHeight / 2.0);
            const RgbaImage& tile = renderer.render(scene, tileCamera, samples * tileWidth,
                                                    samples * tileHeight, settings);
            averageInto(tile, samples, picture, left, top);
        }
    }
    return picture;
}

}  // namespace pak
