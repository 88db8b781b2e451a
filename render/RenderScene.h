#pragma once

// What the renderer draws: triangles in the output frame (+Y up, the model's front towards +Z)
// with texture coordinates and corner normals, and the decoded textures they refer to.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/OutputFrame.h"
#include "model/TextureImage.h"

namespace pak {

struct RenderTriangle {
    std::array<FrameVector, 3> positions;
    std::array<FrameTexCoord, 3> texCoords;
    // Unit corner normals; the face's own normal where a corner has none.
    std::array<FrameVector, 3> normals;
    // Index into RenderScene::textures, or -1 for an untextured face.
    int texture = -1;
};

// A texture of the package: its decoded image, or why it could not be decoded.
struct SceneTexture {
    std::string name;
    int width = 0;  // as the texture list gives them
    int height = 0;
    std::optional<TextureImage> image;
    std::string problem;  // empty when the image was decoded
};

// The box around a scene, and its centre and the radius of the sphere around it; all 0 for an
// empty scene. `outline` holds the corners that lie outermost along many directions, a few
// dozen however large the scene: those that lie outermost in a picture, from any side, or all
// but next to them.
struct SceneBounds {
    FrameVector low, high;
    FrameVector centre;
    float radius = 0;
    std::vector<FrameVector> outline;
};

struct RenderScene {
    std::vector<RenderTriangle> triangles;
    std::vector<SceneTexture> textures;
};

// The box around every corner of every triangle, as a sphere, and the scene's outline.
SceneBounds boundsOf(const RenderScene& scene);

}  // namespace pak
