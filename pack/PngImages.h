#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pack/ModelScene.h"
#include "util/Errors.h"

namespace pak {

// The largest image the packer takes, in pixels: a texture of the game is far smaller, and a
// hostile header must not make room for more.
inline constexpr uint64_t kMaxModelImagePixels = 4096 * 4096;
// A package stores widths and heights as signed 16-bit values.
inline constexpr int kMaxTextureSide = 32767;

// Decodes a PNG: a paletted one keeps its indices and palette, any other becomes RGBA. Throws a
// PakError placed at `where` when it is no PNG, is damaged, or is larger than the limits above.
ModelImage decodePngImage(const FaultPlace& where, std::span<const uint8_t> png);

// True when `bytes` begin like a PNG file.
bool looksLikePng(std::span<const uint8_t> bytes);

}  // namespace pak
