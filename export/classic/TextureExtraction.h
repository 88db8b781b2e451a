#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "model/PakLayout.h"

namespace pak {

class RunDisplay;
class OutputFile;
class PakReader;
struct PakHeader;

inline constexpr int kPcxHeaderSize = 128;

struct TextureCounts {
    int written = 0;     // PCX files created
    int passedOver = 0;  // textures whose file was already there, or that have no name
};

// Walks the package's texture list: writes one material block per texture into `mtl` and each
// texture whose file is not yet in `modelFolder` as a PCX file there. An existing file is never
// replaced. A texture name becomes a file name inside `modelFolder` only (see safeFileName).
// Stops with a PakError naming the texture when its size does not fit 16 bits, when its entry
// runs past the end of the package or when its file cannot be written; a PCX file that could
// not be written whole is removed.
TextureCounts getTextures(PakReader& pak, const PakHeader& header,
                          const std::filesystem::path& modelFolder, OutputFile& mtl,
                          RunDisplay& display);

// A texture entry whose sizes fit the PCX header and whose image data and palette lie inside the
// package.
struct CheckedTexture {
    TextureEntry entry;
    int16_t width;
    int16_t height;
    int64_t bodySize;  // image data and palette, behind the entry's header
};

// Reads texture entry `textureNo` of `count` at the package's position and checks it, leaving the
// position at the start of its image data. `onName`, when given, sees the entry and its name
// before the sizes are checked. A damaged entry throws a PakError naming the texture.
CheckedTexture readCheckedTextureEntry(
    PakReader& pak, int32_t textureNo, int32_t count,
    const std::function<void(const TextureEntry&, std::string_view)>& onName = {});

}  // namespace pak
