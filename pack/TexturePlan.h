#pragma once

// The package's texture list after packing: every texture that a packed object's material
// shows, the original's entry kept byte for byte where its pixels did not change, replaced where
// they did, and added behind the others where the package has no texture of that name.

#include <string>
#include <vector>

#include "model/TextureImage.h"
#include "pack/ModelScene.h"

namespace pak {

class PakReader;

// What packing did to the original's textures.
struct TextureChanges {
    int kept = 0;
    int replaced = 0;
    int added = 0;
};

struct TexturePlan {
    std::vector<std::string> entries;  // every entry whole: its fixed part, data and palette
    bool changed = false;
    std::vector<size_t> changedEntries;  // the entries replaced or added, by index
    TextureChanges counts;
};

// The list for the materials `materials` (indices into `scene.materials`; each texture name
// counts once, its first material's image). A material without an image leaves its texture as
// it is. Throws a PakError naming the texture when an image cannot be stored.
TexturePlan planTextures(PakReader& pak, const TextureList& list, const ModelScene& scene,
                         const std::vector<size_t>& materials);

}  // namespace pak
