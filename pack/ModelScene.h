#pragma once

// A glTF model as the packer takes it: every mesh node's triangles in the output frame of the
// modern exports (the node's world transform applied), its materials and their images. Nothing
// of the glTF reader shows through; the arrays are checked against their buffers once, when the
// scene is made.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/PngCoding.h"

namespace pak {

// A base-colour image as decoded, paletted or RGBA.
struct ModelImage : PngImage {
    std::string name{};  // UTF-8, as the model names it; given after decoding
};

struct ModelMaterial {
    std::string name;  // UTF-8
    std::optional<size_t> image;
    // The base colour factor: linear red, green, blue and alpha, 0 to 1.
    std::array<double, 4> baseColour{1, 1, 1, 1};
};

// One triangle list of a node: the vertices attribute by attribute, three indices a triangle,
// wound counter-clockwise seen from the front.
struct ModelPrimitive {
    std::optional<size_t> material;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;    // unit length; empty when the model has none
    std::vector<std::array<float, 2>> texCoords;  // origin top left; empty when none
    std::vector<uint32_t> indices;
};

struct ModelObject {
    std::string name;  // UTF-8: the node's name, or its mesh's when the node has none
    bool hasMesh = false;
    std::vector<ModelPrimitive> primitives;
    // What of the node the package cannot hold and packing leaves out, as the plan names it:
    // "animation \"Action\"", "skin", "COLOR_0", "TEXCOORD_1".
    std::vector<std::string> ignored;

    size_t triangles() const {
        size_t count = 0;
        for (const ModelPrimitive& primitive : primitives) {
            count += primitive.indices.size() / 3;
        }
        return count;
    }
};

struct ModelScene {
    std::vector<ModelObject> objects;  // in the order of the scene's nodes, depth first
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
};

}  // namespace pak
