#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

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

// What the export places in the output frame, the way back returns as the package's integers:
// positions at every scale, texture coordinates through the object's range (smallest values
// below 0, between 0 and 32 and above 32) and normals of any length.
TEST(OutputFrame, TheWayBackGivesThePackageIntegers) {
    const std::vector<VertexRecord> vertices{{0, 0, 0, 0, 40},
                                             {1, -2, 3, 64, 72},
                                             {-70000, 123456, -9, 128, 72},
                                             {2000000, -3000000, 1000000, -20, 300}};
    const std::vector<NormalRecord> normals{
        {0, 0, 16384}, {3, 0, 4}, {-100, 200, -50}, {9000, -12000, 1}};
    const std::vector<FrameTexCoord> placed = texCoordsInOutputFrame(vertices);
    for (double scale : {1.0, 0.01, 2.5, 1.0 / 3}) {
        ObjectFrame frame;
        frame.scale = scale;
        frame.range = TextureRange::of(vertices);
        for (size_t i = 0; i < vertices.size(); ++i) {
            const VertexRecord& v = vertices[i];
            const FrameVector p = positionInOutputFrame(v, scale);
            EXPECT_EQ(frame.position({p.x, p.y, p.z}, {}), (std::array<int32_t, 3>{v.x, v.y, v.z}))
                << "scale " << scale << ", vertex " << i;
            EXPECT_EQ(frame.texCoord({placed[i].u, placed[i].v}, {}),
                      (std::array<int32_t, 2>{v.u, v.v}))
                << "vertex " << i;
        }
    }
    for (const NormalRecord& n : normals) {
        ObjectFrame frame;
        const double x = n.nx, y = n.ny, z = n.nz;
        frame.normalLength = std::sqrt(x * x + y * y + z * z);
        const FrameVector unit = *normalInOutputFrame(n);
        EXPECT_EQ(frame.normal({unit.x, unit.y, unit.z}, {}),
                  (std::array<int32_t, 3>{n.nx, n.ny, n.nz}))
            << n.nx << " " << n.ny << " " << n.nz;
    }
}

}  // namespace

}  // namespace pak
