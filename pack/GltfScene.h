#pragma once

#include <optional>
#include <vector>

#include "pack/GltfAccess.h"
#include "pack/ModelScene.h"

namespace pak {

// The ModelScene of a loaded glTF model: the nodes of its scene walked depth first, each node's
// world transform applied to its mesh, triangle strips and fans turned into triangle lists.
// `images` holds the decoded images by index. A node graph with a cycle, points, lines or a
// mesh the model lacks throw a PakError.
ModelScene sceneOfModel(const tinygltf::Model& model, std::vector<std::optional<ModelImage>> images,
                        const GltfAccess& access);

}  // namespace pak
