#include "render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace pak {

namespace {

// A corner in clip space (x and y in pixels times w, w the depth in front of the eye) with
// the values interpolated across the face.
// Plain values without initialisers: a clip polygon's room for corners is not cleared for each
// face.
struct ClipVertex {
    double x, y, w;
    double u, v, light;
};

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t,
            a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.light + (b.light - a.light) * t};
}

// A clipped triangle has at most 3 + 5 corners (one more per plane).
constexpr size_t kMaxClipCorners = 9;
struct ClipPolygon {
    std::array<ClipVertex, kMaxClipCorners> corners;
    size_t count = 0;
};

// Keeps the part of `polygon` where distance(corner) >= 0 (Sutherland-Hodgman, one plane).
template <typename Distance>
ClipPolygon clipAgainst(const ClipPolygon& polygon, Distance distance) {
    ClipPolygon kept;
    for (size_t i = 0; i < polygon.count; ++i) {
        const ClipVertex& current = polygon.corners[i];
        const ClipVertex& next = polygon.corners[(i + 1) % polygon.count];
        const double dCurrent = distance(current);
        const double dNext = distance(next);
        if (dCurrent >= 0) {
            kept.corners[kept.count++] = current;
        }
        if ((dCurrent >= 0) != (dNext >= 0)) {
            kept.corners[kept.count++] = lerp(current, next, dCurrent / (dCurrent - dNext));
        }
    }
    return kept;
}

// A corner on the picture: pixel position snapped to 1/256 pixel (so that the edge functions
// are exact in double precision), and the values divided by w for perspective correction.
struct ScreenVertex {
    double x, y;
    double invW, uOverW, vOverW, lightOverW;
};

constexpr double kSubpixels = 256;

// Far beyond what 32-bit package coordinates give; a face that reaches further is passed over,
// since clipping it would leave no precision for its picture.
constexpr double kMaxCoordinate = 1e12;

bool isUsable(const FrameVector& p) {
    return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate &&
           std::abs(p.z) <= kMaxCoordinate;
}

double snap(double value) {
    return std::nearbyint(value * kSubpixels) / kSubpixels;
}

double edge(const ScreenVertex& a, const ScreenVertex& b, double px, double py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// With the corners ordered so that the area is positive (y down), an edge that is a top edge
// or a left edge owns the pixel centres that lie exactly on it; the others do not.
bool ownsCentresOnIt(const ScreenVertex& a, const ScreenVertex& b) {
    const double dy = b.y - a.y;
    return dy < 0 || (dy == 0 && b.x > a.x);
}

// The picture and depth buffer being drawn; both keep their room from one frame to the next.
class Target {
  public:
    Target(int width, int height, const RenderSettings& settings, RgbaImage& image,
           std::vector<float>& depth)
        : width_(width), height_(height), settings_(settings), image_(image), depth_(depth) {
        image_.width = width;
        image_.height = height;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        image_.rgba.resize(4 * pixels);
        uint32_t background = 0;
        std::memcpy(&background, settings.background.data(), sizeof background);
        uint8_t* out = image_.rgba.data();
        for (size_t i = 0; i < pixels; ++i) {
            std::memcpy(out + 4 * i, &background, sizeof background);
        }
        // 1/w, larger is nearer; 0 is infinitely far.
        depth_.assign(pixels, 0.0f);
    }

    void drawTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const TextureImage* texture);

  private:
    void shade(size_t pixel, double u, double v, double light, const TextureImage* texture);

    int width_;
    int height_;
    const RenderSettings& settings_;
    RgbaImage& image_;
    std::vector<float>& depth_;
};

int wrapTexel(double coordinate, int size) {
    if (!std::isfinite(coordinate)) {
        return 0;
    }
    const double fraction = coordinate - std::floor(coordinate);
    return std::clamp(static_cast<int>(fraction * size), 0, size - 1);
}

void Target::shade(size_t pixel, double u, double v, double light, const TextureImage* texture) {
    std::array<uint8_t, 3> colour = settings_.untextured;
    if (texture) {
        colour = texture->rgb(wrapTexel(u, texture->width), wrapTexel(v, texture->height));
    }
    const double factor = std::isfinite(light) ? std::clamp(light, 0.0, 1.0) : 1.0;
    uint8_t* out = image_.rgba.data() + 4 * pixel;
    for (size_t channel = 0; channel < 3; ++channel) {
        out[channel] = static_cast<uint8_t>(colour[channel] * factor + 0.5);
    }
    out[3] = 255;
}

void Target::drawTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c,
                          const TextureImage* texture) {
    double area = edge(a, b, c.x, c.y);
    if (area == 0) {
        return;  // no pixel centre lies inside a face without area
    }
    if (area < 0) {
        std::swap(b, c);  // the back of the face: drawn like the front
        area = -area;
    }
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int maxX = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int maxY = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (minX > maxX || minY > maxY) {
        return;
    }
    const bool ownsBC = ownsCentresOnIt(b, c);
    const bool ownsCA = ownsCentresOnIt(c, a);
    const bool ownsAB = ownsCentresOnIt(a, b);
    const double invArea = 1.0 / area;

    for (int y = minY; y <= maxY; ++y) {
        const double py = y + 0.5;
        // Each edge function is linear in x: its value at the row's first centre and its step.
        double w0 = edge(b, c, minX + 0.5, py);
        double w1 = edge(c, a, minX + 0.5, py);
        double w2 = edge(a, b, minX + 0.5, py);
        const double step0 = -(c.y - b.y);
        const double step1 = -(a.y - c.y);
        const double step2 = -(b.y - a.y);
        for (int x = minX; x <= maxX; ++x, w0 += step0, w1 += step1, w2 += step2) {
            const bool inside = (w0 > 0 || (w0 == 0 && ownsBC)) &&
                                (w1 > 0 || (w1 == 0 && ownsCA)) && (w2 > 0 || (w2 == 0 && ownsAB));
            if (!inside) {
                continue;
            }
            const double l0 = w0 * invArea;
            const double l1 = w1 * invArea;
            const double l2 = w2 * invArea;
            const double invW = l0 * a.invW + l1 * b.invW + l2 * c.invW;
            const size_t pixel =
                static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            if (!(invW > depth_[pixel])) {
                continue;
            }
            depth_[pixel] = static_cast<float>(invW);
            const double wPixel = 1.0 / invW;
            shade(pixel, (l0 * a.uOverW + l1 * b.uOverW + l2 * c.uOverW) * wPixel,
                  (l0 * a.vOverW + l1 * b.vOverW + l2 * c.vOverW) * wPixel,
                  (l0 * a.lightOverW + l1 * b.lightOverW + l2 * c.lightOverW) * wPixel, texture);
        }
    }
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

std::array<double, 3> unit(const std::array<double, 3>& v) {
    const double length = std::sqrt(dot(v, v));
    if (!(length > 0)) {
        return {0, 0, 1};
    }
    return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

bool isRenderableSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxRenderSide && height <= kMaxRenderSide &&
           int64_t{width} * height <= kMaxRenderPixels;
}

RgbaImage renderScene(const RenderScene& scene, const Camera& camera, int width, int height,
                      const RenderSettings& settings) {
    SceneRenderer renderer;
    renderer.render(scene, camera, width, height, settings);
    return renderer.take();
}

const RgbaImage& SceneRenderer::render(const RenderScene& scene, const Camera& camera, int width,
                                       int height, const RenderSettings& settings) {
    if (!isRenderableSize(width, height)) {
        throw wrongRequest(
            "A picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels cannot be rendered: each side must be 1 to " + std::to_string(kMaxRenderSide) +
            " and the whole at most " + std::to_string(kMaxRenderPixels) + " pixels");
    }
    Target target(width, height, settings, image_, depth_);
    const double centreX = width / 2.0 + camera.axisX;
    const double centreY = height / 2.0 + camera.axisY;
    // The guard band: clipped faces reach at most half a picture beyond each edge. Its planes
    // lie at these distances from the line of sight, as the picture lies around it.
    const double guardRight = width - camera.axisX;
    const double guardLeft = width + camera.axisX;
    const double guardTop = height + camera.axisY;
    const double guardBottom = height - camera.axisY;
    const double nearDepth = camera.nearDepth > 0 ? camera.nearDepth : 1e-6;

    // The light in model axes, so that it turns with the camera.
    const std::array<double, 3> lightInCamera = unit(settings.towardsLight);
    const std::array<double, 3> towardsLight =
        unit({camera.right[0] * lightInCamera[0] + camera.up[0] * lightInCamera[1] -
                  camera.forward[0] * lightInCamera[2],
              camera.right[1] * lightInCamera[0] + camera.up[1] * lightInCamera[1] -
                  camera.forward[1] * lightInCamera[2],
              camera.right[2] * lightInCamera[0] + camera.up[2] * lightInCamera[1] -
                  camera.forward[2] * lightInCamera[2]});

    for (const RenderTriangle& triangle : scene.triangles) {
        if (!isUsable(triangle.positions[0]) || !isUsable(triangle.positions[1]) ||
            !isUsable(triangle.positions[2])) {
            continue;  // also every NaN
        }
        ClipPolygon polygon;
        polygon.count = 3;
        bool finite = true;
        for (size_t i = 0; i < 3; ++i) {
            const FrameVector& p = triangle.positions[i];
            const std::array<double, 3> relative{p.x - camera.eye[0], p.y - camera.eye[1],
                                                 p.z - camera.eye[2]};
            const FrameVector& n = triangle.normals[i];
            const double facing =
                std::abs(n.x * towardsLight[0] + n.y * towardsLight[1] + n.z * towardsLight[2]);
            ClipVertex& corner = polygon.corners[i];
            corner.x = camera.focalPixels * dot(relative, camera.right);
            corner.y = camera.focalPixels * dot(relative, camera.up);
            corner.w = dot(relative, camera.forward);
            corner.u = triangle.texCoords[i].u;
            corner.v = triangle.texCoords[i].v;
            corner.light = settings.ambient + settings.diffuse * std::min(facing, 1.0);
            finite = finite && std::isfinite(corner.x) && std::isfinite(corner.y) &&
                     std::isfinite(corner.w) && std::isfinite(corner.u) &&
                     std::isfinite(corner.v) && std::isfinite(corner.light);
        }
        if (!finite) {
            continue;
        }
        polygon = clipAgainst(polygon, [&](const ClipVertex& v) { return v.w - nearDepth; });
        polygon = clipAgainst(polygon, [&](const ClipVertex& v) { return guardRight * v.w - v.x; });
        polygon = clipAgainst(polygon, [&](const ClipVertex& v) { return guardLeft * v.w + v.x; });
        polygon = clipAgainst(polygon, [&](const ClipVertex& v) { return guardTop * v.w - v.y; });
        polygon =
            clipAgainst(polygon, [&](const ClipVertex& v) { return guardBottom * v.w + v.y; });
        if (polygon.count < 3) {
            continue;
        }
        std::array<ScreenVertex, kMaxClipCorners> screen;
        for (size_t i = 0; i < polygon.count; ++i) {
            const ClipVertex& v = polygon.corners[i];
            const double invW = 1.0 / v.w;
            screen[i] = {snap(centreX + v.x * invW),
                         snap(centreY - v.y * invW),
                         invW,
                         v.u * invW,
                         v.v * invW,
                         v.light * invW};
        }
        const TextureImage* texture = nullptr;
        if (triangle.texture >= 0 &&
            static_cast<size_t>(triangle.texture) < scene.textures.size()) {
            const std::optional<TextureImage>& image =
                scene.textures[static_cast<size_t>(triangle.texture)].image;
            if (image && image->width > 0 && image->height > 0) {
                texture = &*image;
            }
        }
        for (size_t i = 1; i + 1 < polygon.count; ++i) {
            target.drawTriangle(screen[0], screen[i], screen[i + 1], texture);
        }
    }
    return image_;
}

}  // namespace pak
