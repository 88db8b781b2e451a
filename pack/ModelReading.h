#pragma once

#include <filesystem>
#include <string_view>

#include "pack/ModelScene.h"

namespace pak {

// The largest model file the packer reads: the glTF reader counts bytes in 32 bits, and a
// package's offsets are 32-bit values.
inline constexpr uint64_t kMaxModelFileBytes = uint64_t{2} * 1024 * 1024 * 1024;

// Reads a .glb or .gltf model (with the .bin and images a .gltf names) into a ModelScene.
// Files outside the model's folder, special files (a FIFO, a device, also behind a link), broken
// data URIs, accessors or images beyond their data and points or lines are refused with a
// PakError naming the model and the part at fault; memory stays bounded by the files' sizes.
ModelScene readModel(const std::filesystem::path& file);

// The same from bytes made elsewhere, as if they were the file's (a .gltf then can name only
// data URIs and files beside `file`).
ModelScene readModelBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace pak
