#pragma once

// The textures the model's materials name, settled before anything is planned: a material
// without an image gets one of its base colour, and a new texture's name its ".PCX".

#include <string>
#include <vector>

#include "model/TextureImage.h"
#include "pack/ModelScene.h"

namespace pak {

class PakReader;

// For each material that one of `scene`'s objects uses, other than the exports' plain
// `untextured`: a name that no texture of `list` has becomes a texture name of the game's form
// (".PCX" behind a name without an extension, within the 12 characters), and a material
// without an image that names no texture of `list` gets an image of its base colour (8 x 8
// pixels, on the palette of the package's first texture that holds the colour, else on a
// palette of that one colour). A new name outside printable ASCII is refused with a PakError
// placed at `modelName`. Gives a line for each change, for the plan.
std::vector<std::string> settleMaterialTextures(ModelScene& scene, PakReader& pak,
                                                const TextureList& list,
                                                const std::string& modelName);

// A linear colour value, 0 to 1, as an sRGB byte.
uint8_t srgbByte(double linear);

}  // namespace pak
