#pragma once

#include <optional>
#include <string>

#include "util/WarningList.h"

namespace pak {

class PakReader;
struct TextureListEntry;

// The texture as an 8-bit paletted PNG, or none when its image data cannot be decoded or
// encoded (a width or height of 0, damaged data): then one line naming the texture goes into
// `problems`.
std::optional<std::string> texturePng(PakReader& pak, const TextureListEntry& texture,
                                      WarningList& problems);

}  // namespace pak
