// Pictures kept as thumbnails: the model centred and filling four fifths of the picture, and
// smooth edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "render/SmoothRender.h"
#include "tests/support/RenderHelpers.h"

namespace pak {

namespace {

// The twelve triangles of a solid box.
RenderScene solidBox(FrameVector low, FrameVector high) {
    auto corner = [&](int i) {
        return FrameVector{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z};
    };
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    RenderScene scene;
    for (const auto& side : sides) {
        scene.triangles.push_back(triangle({corner(side[0]), corner(side[1]), corner(side[2])}));
        scene.triangles.push_back(triangle({corner(side[0]), corner(side[2]), corner(side[3])}));
    }
    return scene;
}

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

PixelBox drawnBox(const RgbaImage& image) {
    PixelBox box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y) != kBackground) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

struct PictureSize {
    int width, height;
};

// Square, wide and tall pictures, seen from the start view, from behind and below, from above
// and from the front left.
template <typename Check>
void forEachSizeAndView(Check check) {
    const PictureSize sizes[] = {{512, 512}, {800, 300}, {120, 640}};
    const ViewAngles views[] = {kStartView, {180, -60, 1}, {90, 89, 1}, {-35, 10, 1}};
    for (const PictureSize size : sizes) {
        for (const ViewAngles& view : views) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                         ", yaw " + std::to_string(view.yaw) + ", pitch " +
                         std::to_string(view.pitch));
            check(size, view);
        }
    }
}

// A diamond of eight faces between six tips, none of them above another: it fills far less
// of the picture than its box would.
RenderScene diamond() {
    const FrameVector tips[2][3] = {
        {{-2600, 300, 0}, {-500, 150, 200}, {-1200, 350, -900}},  // left, bottom, back
        {{400, 380, 300}, {-900, 600, -100}, {-300, 400, 1500}},  // right, top, front
    };
    RenderScene scene;
    for (int face = 0; face < 8; ++face) {
        scene.triangles.push_back(
            triangle({tips[face & 1][0], tips[(face >> 1) & 1][1], tips[(face >> 2) & 1][2]}));
    }
    return scene;
}

// Where the camera puts the corners of the scene's triangles: the least and greatest pixel
// positions across and down, as exact numbers.
struct Extent {
    double left, right, top, bottom;
};

Extent projectedExtent(const RenderScene& scene, const Camera& camera, int width, int height) {
    Extent extent{1e300, -1e300, 1e300, -1e300};
    for (const RenderTriangle& face : scene.triangles) {
        for (const FrameVector& p : face.positions) {
            const double relative[3] = {p.x - camera.eye[0], p.y - camera.eye[1],
                                        p.z - camera.eye[2]};
            auto along = [&](const std::array<double, 3>& axis) {
                return relative[0] * axis[0] + relative[1] * axis[1] + relative[2] * axis[2];
            };
            const double depth = along(camera.forward);
            const double x = width / 2.0 + camera.focalPixels * along(camera.right) / depth;
            const double y = height / 2.0 - camera.focalPixels * along(camera.up) / depth;
            extent = {std::min(extent.left, x), std::max(extent.right, x), std::min(extent.top, y),
                      std::max(extent.bottom, y)};
        }
    }
    return extent;
}

struct FramedShape {
    const char* name;
    RenderScene scene;
};

void PrintTo(const FramedShape& shape, std::ostream* out) {
    *out << shape.name;
}

class FrameView : public ::testing::TestWithParam<FramedShape> {};

// Whatever the view and the picture's shape, the model's corners are centred and take 80% of
// the picture's width or height, no more of the other.
TEST_P(FrameView, CentresTheModelFillingFourFifthsOfTheSideThatLimitsIt) {
    const RenderScene& scene = GetParam().scene;
    const SceneBounds bounds = boundsOf(scene);
    forEachSizeAndView([&](PictureSize size, const ViewAngles& view) {
        const Extent extent = projectedExtent(
            scene, frameView(bounds, view, size.width, size.height), size.width, size.height);
        EXPECT_NEAR(extent.left, size.width - extent.right, 0.01);
        EXPECT_NEAR(extent.top, size.height - extent.bottom, 0.01);
        const double acrossShare = (extent.right - extent.left) / size.width;
        const double upShare = (extent.bottom - extent.top) / size.height;
        EXPECT_NEAR(std::max(acrossShare, upShare), 0.8, 1e-4);
    });
}

const RenderScene kShipLikeBox = solidBox({-2600, 150, -900}, {400, 600, 1500});

INSTANTIATE_TEST_SUITE_P(
    Shapes, FrameView,
    ::testing::Values(
        // Long, flat and away from the origin, like a ship: seen at an angle its near end looks
        // larger than its far end, so its picture is lopsided around its centre's.
        FramedShape{"box", kShipLikeBox}, FramedShape{"diamond", diamond()}),
    [](const auto& info) { return std::string(info.param.name); });

// The same, counted in the pixels of the box drawn.
TEST(FrameView, TheBoxIsDrawnCentredFillingFourFifthsOfTheSideThatLimitsIt) {
    const SceneBounds bounds = boundsOf(kShipLikeBox);
    forEachSizeAndView([&](PictureSize size, const ViewAngles& view) {
        const RgbaImage image =
            renderScene(kShipLikeBox, frameView(bounds, view, size.width, size.height), size.width,
                        size.height, unlit());
        const PixelBox drawn = drawnBox(image);
        ASSERT_GE(drawn.right, drawn.left);
        // Centred to the pixel: as much room on the left as on the right, above as below.
        EXPECT_LE(std::abs(drawn.left - (size.width - 1 - drawn.right)), 1);
        EXPECT_LE(std::abs(drawn.top - (size.height - 1 - drawn.bottom)), 1);
        const double acrossShare = drawn.width() / static_cast<double>(size.width);
        const double upShare = drawn.height() / static_cast<double>(size.height);
        EXPECT_NEAR(std::max(acrossShare, upShare), 0.8, 2.0 / 120);
    });
}

// A white face over the top left of the picture, its edge slanting: of the 2 x 2 points of
// pixel (x, y), all lie on the face's side of the edge x + y = 7.9 when x + y < 7, one of them
// when x + y = 7, and none beyond.
TEST(SmoothRender, AnEdgePixelTakesTheShareOfItsPointsThatTheFaceCovers) {
    RenderSettings white = unlit();
    white.untextured = {255, 255, 255};
    RenderScene scene;
    scene.triangles.push_back(
        triangle({onScreen({0, 0}, 8, 8), onScreen({7.9, 0}, 8, 8), onScreen({0, 7.9}, 8, 8)}));
    const RgbaImage sharp = renderScene(scene, pixelCamera(), 8, 8, white);
    const RgbaImage smooth = renderSmoothed(scene, pixelCamera(), 8, 8, white);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = x + y < 7 ? 255 : x + y == 7 ? 64 : 0;
            ASSERT_EQ(smooth.pixel(x, y)[0], expected) << x << ", " << y;
            EXPECT_EQ(smooth.pixel(x, y)[3], 255);
            // Without the points, the pixel is all or nothing.
            EXPECT_TRUE(sharp.pixel(x, y)[0] == 0 || sharp.pixel(x, y)[0] == 255);
        }
    }
}

// The same face over nothing: the edge pixels' alpha is the share of their points the face
// covers, and their colour stays the face's own (not darkened towards the background's).
TEST(SmoothRender, OverATransparentBackgroundAnEdgePixelKeepsTheFacesColour) {
    RenderSettings orange = unlit();
    orange.untextured = {255, 128, 0};
    orange.background = kTransparentBackground;
    RenderScene scene;
    scene.triangles.push_back(
        triangle({onScreen({0, 0}, 8, 8), onScreen({7.9, 0}, 8, 8), onScreen({0, 7.9}, 8, 8)}));
    const RgbaImage smooth = renderSmoothed(scene, pixelCamera(), 8, 8, orange);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::array<uint8_t, 4> expected =
                x + y < 7    ? std::array<uint8_t, 4>{255, 128, 0, 255}
                : x + y == 7 ? std::array<uint8_t, 4>{255, 128, 0, 64}
                             : kTransparentBackground;
            ASSERT_EQ(smooth.pixel(x, y), expected) << x << ", " << y;
        }
    }
}

// Tiles drawn one by one give the picture that averaging one large picture gives, also where
// faces cross from tile to tile or reach far beyond the picture.
TEST(SmoothRender, APictureOfManyTilesIsTheAverageOfOneLargePicture) {
    RenderScene scene = solidBox({-300, -100, -200}, {500, 250, 100});
    const int width = 600, height = 300, samples = 2;
    const Camera camera = frameView(boundsOf(scene), {25, 30, 2}, width, height);
    scene.triangles.push_back(triangle({{{-5000, -90, -50}, {40000, 20, 60}, {-20, 300, -9000}}}));
    for (size_t i = 0; i < scene.triangles.size(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const float shade = static_cast<float>((i * 3 + c) % 7) / 7;
            scene.triangles[i].normals[c] = {shade, 1 - shade, 0.5f};
        }
    }
    RenderSettings settings;
    settings.background = kBackground;
    const RgbaImage smooth = renderSmoothed(scene, camera, width, height, settings, samples);

    Camera large = camera;
    large.focalPixels *= samples;
    const RgbaImage points = renderScene(scene, large, samples * width, samples * height, settings);
    const int count = samples * samples;
    // Where a tile's edge clips a face, its corners come out a rounding apart: a point's light
    // may differ by one step, rarely a point's colour. A tile drawn in the wrong place would
    // differ along every edge.
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (size_t channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int d = 0; d < count; ++d) {
                    sum +=
                        points.pixel(samples * x + d % samples, samples * y + d / samples)[channel];
                }
                const int expected = (sum + count / 2) / count;
                const int difference = std::abs(smooth.pixel(x, y)[channel] - expected);
                ASSERT_LE(difference, 255 / count) << x << ", " << y;
                differing += difference > 1;
            }
        }
    }
    EXPECT_LE(differing, width * height / 1000);
    // Faces cover part of every tile (256 pixels a side).
    for (int top = 0; top < height; top += 256) {
        for (int left = 0; left < width; left += 256) {
            int covered = 0;
            for (int y = top; y < std::min(height, top + 256); ++y) {
                for (int x = left; x < std::min(width, left + 256); ++x) {
                    covered += smooth.pixel(x, y) != kBackground;
                }
            }
            EXPECT_GT(covered, 0) << "the tile at " << left << ", " << top;
        }
    }
}

}  // namespace

}  // namespace pak
