/*
 * Helpers for the packing tests: export a package group to a modern model file, pack a model file
 * back into a package, and read a group back whole for comparison. exportForPacking and packInto
 * only fill a request or options struct and call the export and pack entry points.
 * readPackageGroup reads the group's objects and the package's entire texture list with strict
 * reading on, and withCornerPainted makes RGBA input that differs from a texture in one known
 * spot.
 */
#include "tests/support/PackCases.h"

#include <algorithm>
#include <stdexcept>

#include "export/ModernExport.h"
#include "model/GroupObjects.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/RecordingDisplay.h"

namespace pak {

std::filesystem::path exportForPacking(const std::filesystem::path& package,
                                       const std::filesystem::path& folder, ExportFormat format,
                                       int16_t groupNo, double scale, size_t* warnings) {
    // The export writes into folder, so it is created first, together with any missing parents.
    std::filesystem::create_directories(folder);
    PakReader reader(package);
    ModernExportRequest request;
    request.package = package.string();
    // The header is read from the package up front and handed to the export in the request.
    request.header = readPakHeader(reader).header;
    request.groupNo = groupNo;
    request.format = format;
    request.scale = scale;
    request.shipsFolder = folder;
    RecordingDisplay display;
    const RunOutcome outcome = exportModern(request, display);
    // A failed export becomes an exception, so a test stops here rather than go on without a model
    // file.
    if (!outcome.finished) {
        throw std::runtime_error("export of " + package.string() + " failed: " + outcome.error);
    }
    // The count is optional: a null pointer leaves it out.
    if (warnings) {
        *warnings = outcome.warnings.size();
    }
    return outcome.mainFile;
}

PackSummary packInto(const std::filesystem::path& model, const std::filesystem::path& original,
                     const std::filesystem::path& out, int16_t groupNo, double scale) {
    PackOptions options;
    options.model = model;
    options.original = original;
    options.groupNo = groupNo;
    options.scale = scale;
    options.out = out;
    return packModel(options);
}

const ObjectMesh* PackageGroup::object(std::string_view name) const {
    auto found = std::find_if(objects.begin(), objects.end(),
                              [&](const ObjectMesh& o) { return o.name() == name; });
    return found == objects.end() ? nullptr : &*found;
}

const TextureImage* PackageGroup::texture(std::string_view name) const {
    auto found = std::find(textureNames.begin(), textureNames.end(), name);
    // readPackageGroup fills textureNames and textures in step, so the name's index is also the
    // image's index.
    return found == textureNames.end() ? nullptr : &textures[found - textureNames.begin()];
}

PackageGroup readPackageGroup(const std::filesystem::path& package, int16_t groupNo) {
    PakReader pak(package);
    // Strict mode is switched on before any read.
    pak.setStrict(true);
    const PakHeader header = readPakHeader(pak).header;
    PackageGroup group;
    for (int64_t offset : groupObjectOffsets(pak, header, groupNo)) {
        group.objects.push_back(readObjectMesh(pak, offset));
    }
    // Textures are read for the whole package, not only those the group's objects name.
    const TextureList list = TextureList::read(pak, header.textureListOffset);
    for (const TextureListEntry& entry : list.entries()) {
        group.textureNames.push_back(entry.name);
        group.textures.push_back(readTexture(pak, entry));
    }
    return group;
}

std::vector<uint8_t> withCornerPainted(const TextureImage& texture, std::array<uint8_t, 3> corner) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < texture.height; ++y) {
        for (int x = 0; x < texture.width; ++x) {
            auto rgb = texture.rgb(x, y);
            // Only the 4 × 4 block at the top left changes; a texture narrower or shorter than 4
            // pixels gets only the part of the block it has.
            if (x < 4 && y < 4) {
                rgb = corner;
            }
            rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
    }
    return rgba;
}

}  // namespace pak
