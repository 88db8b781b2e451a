#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pak {

// Reads a new package's bytes back with the package reader before they are written: the
// header, every object list and the bounds of every object record they name, the objects
// `rowsMade` of group `groupNo` (0-based rows, the records made anew) whole, and the textures
// `texturesMade` (indices in the list) decoded. What kept its bytes was read before.
// A fault means the packer laid out something the reader would not take; it throws a PakError
// naming `original` ("the new package would not read back: ...").
void verifyPackage(const std::filesystem::path& original, std::string_view bytes, int16_t groupNo,
                   const std::vector<size_t>& rowsMade, const std::vector<size_t>& texturesMade);

}  // namespace pak
