#include <gtest/gtest.h>

#include <array>

#include "model/OutputFrame.h"

namespace pak {

namespace {

void expectNear(const FrameVector& actual, const FrameVector& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST(OutputFrame, StandsThePackageUpWithItsFrontTowardsPlusZ) {
    // Package: x right, y forward, z up. Output: +Y up, front +Z, so right goes to -X.
    expectNear(positionInOutputFrame({1, 0, 0}), {-1, 0, 0});
    expectNear(positionInOutputFrame({0, 1, 0}), {0, 0, 1});
    expectNear(positionInOutputFrame({0, 0, 1}), {0, 1, 0});
    expectNear(positionInOutputFrame({10, 20, 30}, 0.5), {-5, 15, 10});
}

TEST(OutputFrame, IsARotationSoWindingAndNormalsAgree) {
    // A triangle wound counter-clockwise about +z in the package, with normals along +z.
    VertexRecord a{0, 0, 0}, b{100, 0, 0}, c{0, 100, 0};
    NormalRecord up{0, 0, 16384};
    FrameVector pa = positionInOutputFrame(a), pb = positionInOutputFrame(b),
                pc = positionInOutputFrame(c);
    FrameVector n = *normalInOutputFrame(up);
    expectNear(n, {0, 1, 0});
    expectNear(*faceNormal(pa, pb, pc), n);
    std::array<FrameVector, 3> along{n, n, n};
    EXPECT_FALSE(windsAgainstNormals(pa, pb, pc, along));
    EXPECT_TRUE(windsAgainstNormals(pa, pc, pb, along));
}

TEST(OutputFrame, NormalsHaveUnitLengthAndZeroHasNone) {
    expectNear(*normalInOutputFrame({3, 0, 4}), {-0.6f, 0.8f, 0});
    EXPECT_FALSE(normalInOutputFrame({0, 0, 0}).has_value());
    EXPECT_FALSE(faceNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).has_value());
}

TEST(OutputFrame, TexCoordsFollowTheClassicRangeWithTheOriginAtTheTopLeft) {
    std::array<VertexRecord, 3> vertices{};
    vertices[0].u = 0, vertices[1].u = 64, vertices[2].u = 128;
    vertices[0].v = 40, vertices[1].v = 72, vertices[2].v = 72;  // smallest v counts as 32
    std::vector<FrameTexCoord> coords = texCoordsInOutputFrame(vertices);
    ASSERT_EQ(coords.size(), 3u);
    EXPECT_FLOAT_EQ(coords[0].u, 0);
    EXPECT_FLOAT_EQ(coords[1].u, 0.5f);
    EXPECT_FLOAT_EQ(coords[2].u, 1);
    EXPECT_FLOAT_EQ(coords[0].v, 1 - 72.0f / 104);
    EXPECT_FLOAT_EQ(coords[2].v, 0);

    std::array<VertexRecord, 2> flat{};  // all coordinates 0: no range
    for (const FrameTexCoord& coord : texCoordsInOutputFrame(flat)) {
        EXPECT_EQ(coord.u, 0);
        EXPECT_EQ(coord.v, 1);
    }
}

}  // namespace

}  // namespace pak
