#pragma once

// Draws a scene into an RGBA picture on the processor: a depth buffer, perspective-correct
// texture coordinates, clipping at the near plane (and at a guard band around the picture, so
// that huge coordinates stay finite), both sides of every face, light from the corner normals.
// The same scene, camera and size always give the same pixels.

#include <array>
#include <cstdint>
#include <vector>

#include "render/Camera.h"
#include "render/RenderScene.h"
#include "render/RgbaImage.h"

namespace pak {

// The largest picture the renderer makes: its side and its pixel count.
inline constexpr int kMaxRenderSide = 8192;
inline constexpr int64_t kMaxRenderPixels = int64_t{4096} * 4096;

// The background of a picture with nothing behind the model: what is not drawn has alpha 0.
inline constexpr std::array<uint8_t, 4> kTransparentBackground{0, 0, 0, 0};

struct RenderSettings {
    std::array<uint8_t, 4> background{24, 26, 34, 255};
    std::array<uint8_t, 3> untextured{176, 176, 184};
    // Light = ambient + diffuse * |normal . towards the light|; both sides are lit alike.
    float ambient = 0.3f;
    float diffuse = 0.7f;
    // Towards the light, in the camera's axes (right, up, towards the viewer).
    std::array<double, 3> towardsLight{-0.35, 0.55, 0.76};
};

// True when width x height is a picture the renderer makes (both sides 1 or more).
bool isRenderableSize(int width, int height);

// Throws a wrong-request error for a size isRenderableSize refuses.
RgbaImage renderScene(const RenderScene& scene, const Camera& camera, int width, int height,
                      const RenderSettings& settings = {});

// renderScene for a view that draws frame after frame: the picture and the depth buffer keep
// their memory between frames instead of being allocated and cleared by the system each time.
class SceneRenderer {
  public:
    // The picture stays valid until the next call.
    const RgbaImage& render(const RenderScene& scene, const Camera& camera, int width, int height,
                            const RenderSettings& settings = {});
    RgbaImage take() { return std::move(image_); }

  private:
    RgbaImage image_;
    std::vector<float> depth_;
};

}  // namespace pak
