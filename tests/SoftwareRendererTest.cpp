/*
 * Checks renderScene, the software rasterizer, on small hand-made scenes whose results can be
 * worked out by hand. onScreen turns a pixel position, with an optional depth, into a point for
 * pixelCamera. triangle builds a face, unlit gives plain settings, and coverage turns a picture
 * into rows of '#' and '.' for exact comparison. The tests cover the pixel-centre fill rule,
 * shared edges, depth order, perspective-correct texturing, clipping at the eye, extreme float
 * coordinates, the size limits and two-sided diffuse lighting.
 */
#include "render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/PakErrorCheck.h"
#include "tests/support/RenderHelpers.h"
#include "util/Errors.h"

namespace pak {

namespace {

// Opaque RGBA colours, in the layout that pixel() returns.
constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreen{0, 255, 0, 255};
constexpr std::array<uint8_t, 4> kWhite{255, 255, 255, 255};

// The texture is named T, with width x height palette indices in pixels. Colour i fills palette
// bytes 3i to 3i + 2.
SceneTexture texture(int width, int height, std::vector<uint8_t> pixels,
                     std::vector<std::array<uint8_t, 3>> colours) {
    TextureImage image;
    image.name = "T";
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    for (size_t i = 0; i < colours.size(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            image.palette[3 * i + c] = colours[i][c];
        }
    }
    return {"T", width, height, image, {}};
}

// The picture as rows of '#' (covered) and '.' (background).
std::vector<std::string> coverage(const RgbaImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            // Any pixel that differs from kBackground counts as covered, whatever its colour.
            row += image.pixel(x, y) == kBackground ? '.' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

struct CoverageCase {
    const char* name;
    // Pixel positions on the 8 x 6 picture, passed through onScreen at the default depth.
    std::array<ScreenPoint, 3> corners;
    std::vector<std::string> expected;
};

class Coverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(Coverage, CoversExactlyThePixelCentresInside) {
    const CoverageCase& c = GetParam();
    RenderScene scene;
    scene.triangles.push_back(triangle({onScreen(c.corners[0], 8, 6), onScreen(c.corners[1], 8, 6),
                                        onScreen(c.corners[2], 8, 6)}));
    // Each case draws one triangle, unlit. The thinner case spans y from 1 to 1.4 and so holds no
    // pixel centre at y = 0.5 or 1.5.
    EXPECT_EQ(coverage(renderScene(scene, pixelCamera(), 8, 6, unlit())), c.expected);
}

// In the first case the slanted edge is x + y = 4. Row 0's centres have y = 0.5, so x < 3.5 takes
// three centres. Row 3's first centre, (0.5, 3.5), lies on that edge and is not owned, so the row
// stays empty. beyond_the_picture is cut to columns 6 and 7 and rows 3 to 5.
INSTANTIATE_TEST_SUITE_P(
    OneTriangle, Coverage,
    ::testing::Values(
        CoverageCase{"corners_on_pixel_corners",
                     {{{0, 0}, {4, 0}, {0, 4}}},
                     {"###.....", "##......", "#.......", "........", "........", "........"}},
        // The other winding is the back of the same face: drawn alike.
        CoverageCase{"back_face",
                     {{{0, 0}, {0, 4}, {4, 0}}},
                     {"###.....", "##......", "#.......", "........", "........", "........"}},
        // Centres on the top and left edges belong to the face, those on the slanted right
        // edge do not.
        CoverageCase{"centres_on_edges",
                     {{{0.5, 0.5}, {4.5, 0.5}, {0.5, 4.5}}},
                     {"####....", "###.....", "##......", "#.......", "........", "........"}},
        CoverageCase{"beyond_the_picture",
                     {{{6, 3}, {20, 3}, {6, 40}}},
                     {"........", "........", "........", "......##", "......##", "......##"}},
        CoverageCase{
            "no_area", {{{0, 0}, {4, 4}, {8, 8}}}, std::vector<std::string>(6, "........")},
        CoverageCase{"thinner_than_a_pixel",
                     {{{1, 1}, {7, 1.2}, {7, 1.4}}},
                     std::vector<std::string>(6, "........")}),
    [](const auto& info) { return std::string(info.param.name); });

// A 6 x 4.5 rectangle is split along its diagonal. Each centre on the diagonal must belong to
// exactly one face, so columns 1 to 6 fill as one unbroken block.
TEST(SoftwareRenderer, TwoFacesSharingAnEdgeLeaveNoGap) {
    RenderScene scene;
    scene.triangles.push_back(
        triangle({onScreen({1, 1}, 8, 6), onScreen({7, 1}, 8, 6), onScreen({7, 5.5}, 8, 6)}));
    scene.triangles.push_back(
        triangle({onScreen({1, 1}, 8, 6), onScreen({7, 5.5}, 8, 6), onScreen({1, 5.5}, 8, 6)}));
    // The centres of row 5 lie on the bottom edge, which does not own them.
    EXPECT_EQ(coverage(renderScene(scene, pixelCamera(), 8, 6, unlit())),
              (std::vector<std::string>{"........", ".######.", ".######.", ".######.", ".######.",
                                        "........"}));
}

TEST(SoftwareRenderer, TheNearerFaceHidesTheFartherInEitherOrder) {
    for (bool nearFirst : {true, false}) {
        RenderScene scene;
        // One-pixel textures give each face a flat colour; the triangle's last argument picks the
        // texture.
        scene.textures = {texture(1, 1, {0}, {{255, 0, 0}}), texture(1, 1, {0}, {{0, 255, 0}})};
        RenderTriangle nearRed = triangle(
            {onScreen({0, 0}, 8, 8, 2), onScreen({8, 0}, 8, 8, 2), onScreen({0, 8}, 8, 8, 2)}, 0);
        RenderTriangle farGreen = triangle(
            {onScreen({0, 0}, 8, 8, 4), onScreen({8, 0}, 8, 8, 4), onScreen({8, 8}, 8, 8, 4)}, 1);
        scene.triangles =
            nearFirst ? std::vector{nearRed, farGreen} : std::vector{farGreen, nearRed};
        RgbaImage image = renderScene(scene, pixelCamera(), 8, 8, unlit());
        SCOPED_TRACE(nearFirst ? "near face drawn first" : "far face drawn first");
        // Pixel centre (5.5, 1.5) lies inside both faces, since 5.5 + 1.5 < 8 and 1.5 < 5.5, so
        // only the depth test decides its colour, whatever the drawing order.
        EXPECT_EQ(image.pixel(5, 1), kRed);    // covered by both
        EXPECT_EQ(image.pixel(7, 6), kGreen);  // only the far face
        EXPECT_EQ(image.pixel(1, 5), kRed);    // only the near face
    }
}

// A quad over the whole picture with a 2 x 2 checker (white, green / green, white).
RenderScene checkerQuad(int width, int height, double leftDepth, double rightDepth) {
    RenderScene scene;
    scene.textures = {texture(2, 2, {0, 1, 1, 0}, {{255, 255, 255}, {0, 255, 0}})};
    const FrameVector topLeft = onScreen({0, 0}, width, height, leftDepth);
    const FrameVector topRight = onScreen({double(width), 0}, width, height, rightDepth);
    const FrameVector bottomRight =
        onScreen({double(width), double(height)}, width, height, rightDepth);
    const FrameVector bottomLeft = onScreen({0, double(height)}, width, height, leftDepth);
    RenderTriangle upper = triangle({topLeft, topRight, bottomRight}, 0);
    upper.texCoords = {{{0, 0}, {1, 0}, {1, 1}}};
    RenderTriangle lower = triangle({topLeft, bottomRight, bottomLeft}, 0);
    lower.texCoords = {{{0, 0}, {1, 1}, {0, 1}}};
    scene.triangles = {upper, lower};
    return scene;
}

TEST(SoftwareRenderer, ShowsATwoByTwoCheckerFacingTheCamera) {
    // Both edges at depth 1: the quad faces the camera and each texel covers a 4 x 4 block.
    RgbaImage image = renderScene(checkerQuad(8, 8, 1, 1), pixelCamera(), 8, 8, unlit());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool white = (x < 4) == (y < 4);
            ASSERT_EQ(image.pixel(x, y), white ? kWhite : kGreen) << x << ", " << y;
        }
    }
}

TEST(SoftwareRenderer, TextureCoordinatesFollowThePerspective) {
    // The left edge at depth 1, the right at depth 3: the middle of the texture lies at depth 2,
    // which the camera sees at three quarters of the width, not at half of it.
    RgbaImage image = renderScene(checkerQuad(16, 16, 1, 3), pixelCamera(), 16, 16, unlit());
    // Column 11 still shows the left texel and column 12 the right, so the border falls at x = 12
    // of 16. Rows 2 and 13 sit in the top and bottom texel rows.
    EXPECT_EQ(image.pixel(11, 2), kWhite);
    EXPECT_EQ(image.pixel(12, 2), kGreen);
    EXPECT_EQ(image.pixel(11, 13), kGreen);
    EXPECT_EQ(image.pixel(12, 13), kWhite);
}

TEST(SoftwareRenderer, ClipsAFaceThatReachesBehindTheEye) {
    // A floor one unit below the eye, from depth 1 to 5 units behind the eye. Seen from above
    // it, only the part in front shows, below the horizon (row 8).
    RenderScene scene;
    // Camera-space corners, not placed through onScreen. z = -1 is one unit in front of the eye
    // and z = 5 is behind it.
    scene.triangles.push_back(triangle({{{-1, -1, -1}, {1, -1, -1}, {0, -1, 5}}}));
    RgbaImage image = renderScene(scene, pixelCamera(), 16, 16, unlit());
    const std::vector<std::string> rows = coverage(image);
    // Rows 0 to 8 hold the horizon and what lies above it, and they must stay empty.
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(rows[static_cast<size_t>(y)], std::string(16, '.')) << "row " << y;
    }
    EXPECT_EQ(image.pixel(8, 12), kRed);
    EXPECT_EQ(image.pixel(8, 15), kRed);
}

TEST(SoftwareRenderer, DrawsNothingWhollyBehindTheEye) {
    RenderScene scene;
    // All three corners lie at z = 1, behind the eye, so clipping leaves nothing to draw.
    scene.triangles.push_back(triangle({{{-4, -4, 1}, {4, -4, 1}, {0, 4, 1}}}));
    EXPECT_EQ(coverage(renderScene(scene, pixelCamera(), 8, 8, unlit())),
              std::vector<std::string>(8, "........"));
}

struct HostileCase {
    const char* name;
    std::array<FrameVector, 3> corners;
    int expectedCovered;  // pixels of the 8 x 8 picture
};

class HostileCoordinates : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileCoordinates, AreClippedOrPassedOver) {
    RenderScene scene;
    scene.triangles.push_back(triangle(GetParam().corners));
    RgbaImage image = renderScene(scene, pixelCamera(), 8, 8, unlit());
    int covered = 0;
    for (const std::string& row : coverage(image)) {
        covered += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    }
    EXPECT_EQ(covered, GetParam().expectedCovered);
}

// Close to the largest finite float.
constexpr float kHuge = 3e38f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Corners near the 32-bit integer limit, at depth 1000, still cover all 64 pixels, so large finite
// values are clipped, not dropped. NaN, infinite and all-on-the-eye corners must draw nothing.
INSTANTIATE_TEST_SUITE_P(
    SoftwareRenderer, HostileCoordinates,
    ::testing::Values(
        // Beyond anything 32-bit package coordinates give: passed over, since clipping it
        // would lose all precision.
        HostileCase{
            "float_range", {{{-kHuge, -kHuge, -1}, {kHuge, -kHuge, -1}, {0, kHuge, -1}}}, 0},
        HostileCase{"int32_range_covering_the_view",
                    {{{-2.1e9f, -2.1e9f, -1e3f}, {2.1e9f, -2.1e9f, -1e3f}, {0, 2.1e9f, -1e3f}}},
                    64},
        // The left half: from the top edge's middle straight down, and from the top left
        // corner all but straight down.
        HostileCase{"one_corner_far_off", {{{-4, 4, -1}, {0, 4, -1}, {0, -2.1e9f, -1}}}, 32},
        HostileCase{"not_a_number", {{{-4, 4, -1}, {4, 4, -1}, {0, kNaN, -1}}}, 0},
        HostileCase{"infinite", {{{-4, 4, -1}, {4, 4, -1}, {kInf, -4, -1}}}, 0},
        HostileCase{"on_the_eye", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoftwareRenderer, RefusesPictureSizesBeyondItsLimits) {
    // Zero or negative sides, a side past kMaxRenderSide, 4097 x 4096 and 1 x 2^30. Each is
    // refused by isRenderableSize and makes renderScene throw WrongRequest.
    const std::pair<int, int> refused[] = {
        {0, 8}, {8, -1}, {kMaxRenderSide + 1, 1}, {4097, 4096}, {1, 1 << 30}};
    for (auto [width, height] : refused) {
        EXPECT_FALSE(isRenderableSize(width, height)) << width << " x " << height;
        EXPECT_PAK_ERROR(renderScene({}, pixelCamera(), width, height), ErrorKind::WrongRequest);
    }
    EXPECT_TRUE(isRenderableSize(1, 1));
    EXPECT_TRUE(isRenderableSize(kMaxRenderSide, 2048));
}

TEST(SoftwareRenderer, LightFallsOffWithTheAngleOfTheNormalAndBothSidesAreLit) {
    RenderSettings settings = unlit();
    settings.ambient = 0.2f;
    settings.diffuse = 0.8f;
    settings.towardsLight = {0, 0, 1};  // from the eye
    auto brightness = [&](FrameVector normal) {
        RenderScene scene;
        RenderTriangle t =
            triangle({onScreen({0, 0}, 4, 4), onScreen({4, 0}, 4, 4), onScreen({0, 4}, 4, 4)});
        t.normals.fill(normal);
        scene.triangles = {t};
        // Reads the red channel of the top-left pixel, whose centre (0.5, 0.5) the triangle
        // covers.
        return renderScene(scene, pixelCamera(), 4, 4, settings).pixel(0, 0)[0];
    };
    // Brightness is ambient 0.2 plus diffuse 0.8 times the cosine between the normal and the
    // light. A normal facing the light gives 1.0, so 255, and the reversed normal also gives 255
    // because both sides are lit. A perpendicular normal gives 0.2, so 51, and (0.6, 0, 0.8) gives
    // 0.2 + 0.64 = 0.84, so 214.
    EXPECT_EQ(brightness({0, 0, 1}), 255);
    EXPECT_EQ(brightness({0, 0, -1}), 255);
    EXPECT_EQ(brightness({1, 0, 0}), std::lround(255 * 0.2));
    EXPECT_EQ(brightness({0.6f, 0, 0.8f}), std::lround(255 * (0.2 + 0.8 * 0.8)));
}

}  // namespace

}  // namespace pak
