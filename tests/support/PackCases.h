#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/ObjectMesh.h"
#include "model/TextureImage.h"
#include "pack/PackRun.h"

#include "export/common/ExportFormat.h"

namespace pak {

// A group of a package exported for the packing tests: the model file written (.glb, or .gltf
// with its .bin and PNGs), into `folder`. `warnings` counts what the export left out.
std::filesystem::path exportForPacking(const std::filesystem::path& package,
                                       const std::filesystem::path& folder, ExportFormat format,
                                       int16_t groupNo = 0, double scale = 1.0,
                                       size_t* warnings = nullptr);

// `model` packed into `original`'s group `groupNo`, written to `out`.
PackSummary packInto(const std::filesystem::path& model, const std::filesystem::path& original,
                     const std::filesystem::path& out, int16_t groupNo = 0, double scale = 1.0);

// A group of a package and the package's textures, read whole.
struct PackageGroup {
    std::vector<ObjectMesh> objects;
    std::vector<std::string> textureNames;
    std::vector<TextureImage> textures;

    // The first object or texture of that name; null when there is none.
    const ObjectMesh* object(std::string_view name) const;
    const TextureImage* texture(std::string_view name) const;
};

PackageGroup readPackageGroup(const std::filesystem::path& package, int16_t groupNo = 0);

// `texture` as RGBA pixels with its top left 4 x 4 corner painted `corner`.
std::vector<uint8_t> withCornerPainted(const TextureImage& texture, std::array<uint8_t, 3> corner);

// A yellow that none of the demo's palettes has.
inline constexpr std::array<uint8_t, 3> kYellowNoPaletteHas{250, 250, 5};

}  // namespace pak
