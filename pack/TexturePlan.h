#pragma once

// What packing does to the package's textures: every texture that a packed object's material
// shows is kept where its pixels did not change, replaced where they did, and added behind the
// others where the package has no texture of that name.

#include <optional>
#include <string>
#include <vector>

#include "model/TextureImage.h"
#include "pack/ModelScene.h"

namespace pak {

class PakReader;

struct PlannedTexture {
    enum class Action { Kept, Replaced, Added };
    enum class Match { None, SameName, IgnoringCase };  // how the material met the entry

    Action action = Action::Kept;
    std::string name;             // the material's name in Latin-1
    size_t material = 0;          // into ModelScene::materials: the one whose image it takes
    std::optional<size_t> entry;  // the original list's entry it meets, by index
    Match match = Match::None;
    // Replaced or added: the whole new entry (its fixed part, data and palette).
    std::string bytes;
};

// The textures of the materials `materials` (indices into `scene.materials`), in their order.
// Each texture counts once, with its first material's image; a material without an image, or
// whose name no texture can have, leaves its texture as it is. Throws a PakError naming the
// texture when an image cannot be stored.
std::vector<PlannedTexture> planTextures(PakReader& pak, const TextureList& list,
                                         const ModelScene& scene,
                                         const std::vector<size_t>& materials);

// The whole texture list with `planned` in it: the count, the original entries (read through
// `pak`) with each replaced one in its place, and the added ones behind.
std::string textureListWith(PakReader& pak, const TextureList& list,
                            const std::vector<PlannedTexture>& planned);

}  // namespace pak
