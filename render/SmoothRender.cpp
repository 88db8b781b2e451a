#include "render/SmoothRender.h"

#include <algorithm>
#include <string>

#include "util/Errors.h"

namespace pak {

namespace {

// A tile's side in output pixels: a few megabytes of points and depths at most.
constexpr int kTileSide = 256;

// Adds each samples x samples block of `tile` into the output pixel it belongs to, rounded. The
// colour of a pixel that is partly see-through is the average of its samples weighted by their
// alpha, so that an outline drawn over nothing keeps the model's colour rather than darkening
// towards the background's.
void averageInto(const RgbaImage& tile, int samples, RgbaImage& picture, int left, int top) {
    const int count = samples * samples;
    for (int y = 0; y * samples < tile.height; ++y) {
        for (int x = 0; x * samples < tile.width; ++x) {
            std::array<int, 4> sum{};
            std::array<int, 3> weighted{};
            for (int dy = 0; dy < samples; ++dy) {
                const uint8_t* row =
                    tile.rgba.data() + tile.offsetOf(x * samples, y * samples + dy);
                for (int dx = 0; dx < samples; ++dx) {
                    const uint8_t* point = row + 4 * dx;
                    for (size_t channel = 0; channel < 4; ++channel) {
                        sum[channel] += point[channel];
                    }
                    for (size_t channel = 0; channel < 3; ++channel) {
                        weighted[channel] += point[channel] * point[3];
                    }
                }
            }
            uint8_t* out = picture.rgba.data() + picture.offsetOf(left + x, top + y);
            const int alphaSum = sum[3];
            const bool evenWeights = alphaSum == 255 * count || alphaSum == 0;
            for (size_t channel = 0; channel < 4; ++channel) {
                out[channel] = static_cast<uint8_t>(
                    channel == 3 || evenWeights ? (sum[channel] + count / 2) / count
                                                : (weighted[channel] + alphaSum / 2) / alphaSum);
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
