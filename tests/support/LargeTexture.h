#pragma once

#include <filesystem>

namespace pak {

// A `size` × `size` RGBA image of smooth colour ramps with a little noise, as a painted texture
// has: tens of thousands of colours that no package's palette holds, so that packing it
// quantizes a new palette. Written as a PNG to `png`, replacing what is there.
void writeLargeTexturePng(const std::filesystem::path& png, int size);

}  // namespace pak
