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
class RunDisplay;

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

    // For the plan's text: the image's size and the original's (none for an added texture),
    // the pixels that show another colour than before (all when the size changed), the colours
    // the new pixels use, and where the palette comes from.
    enum class PaletteSource { Original, Image, Quantized };
    int32_t width = 0, height = 0;
    int32_t originalWidth = 0, originalHeight = 0;
    size_t pixelsDiffer = 0;
    size_t colours = 0;
    PaletteSource palette = PaletteSource::Original;
    size_t coloursMissing = 0;  // of a replaced RGB(A) image: its new colours the palette lacks

    // A replaced texture whose image has another size than the original's, and more pixels.
    bool grows() const;
};

// "grows from 64 × 64 to 4096 × 4096" (or "shrinks from ...") for a replaced texture whose
// image has another size than the original's; empty for any other.
std::string sizeChangeText(const PlannedTexture& texture);

// The textures of the materials `materials` (indices into `scene.materials`), in their order.
// Each texture counts once, with its first material's image; a material without an image, or
// whose name no texture can have, leaves its texture as it is. Throws a PakError naming the
// texture when an image cannot be stored.
// An RGB(A) image whose changed pixels show colours that the original's palette lacks gets a
// palette of its own (ImageMagick's quantizer), unless `keepPalette`: then, as for one without
// such colours, each pixel takes the nearest colour of the original's palette.
// Each image's rows show on `display`'s progress, which is asked after each row whether to stop
// (without a display, the process's cancellation request is).
std::vector<PlannedTexture> planTextures(PakReader& pak, const TextureList& list,
                                         const ModelScene& scene,
                                         const std::vector<size_t>& materials,
                                         bool keepPalette = false, RunDisplay* display = nullptr);

// The whole texture list with `planned` in it: the count, the original entries (read through
// `pak`) with each replaced one in its place, and the added ones behind.
std::string textureListWith(PakReader& pak, const TextureList& list,
                            const std::vector<PlannedTexture>& planned);

}  // namespace pak
