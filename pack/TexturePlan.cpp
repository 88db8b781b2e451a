#include "pack/TexturePlan.h"

#include <set>

#include "model/PakReader.h"
#include "pack/OriginalPackage.h"
#include "pack/PackageRecords.h"
#include "pack/TextureCoding.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

// The image's pixels as indices and the palette they take: a paletted image's own (its colours
// beyond its palette from `fallback`), an RGB(A) one's nearest colours in `original`, or a new
// palette where there is no original.
std::vector<uint8_t> indicesOf(const ModelImage& image, const TextureImage* original,
                               Palette& palette) {
    if (image.paletted) {
        palette = original ? original->palette : Palette{};
        std::copy(image.palette.begin(), image.palette.end(), palette.begin());
        return image.indices;
    }
    if (original) {
        palette = original->palette;
        return nearestIndices(image, *original);
    }
    return quantizedIndices(image, palette);
}

std::string entryOf(std::string fixedPart, const ModelImage& image,
                    const std::vector<uint8_t>& indices, const Palette& palette) {
    const std::string data = runLengthCoded(indices, image.width, image.height);
    if (data.size() > INT32_MAX) {
        throw LimitError(image.name + ": the coded image does not fit in 32 bits");
    }
    putInt32(fixedPart, 16, image.width);
    putInt32(fixedPart, 20, image.height);
    putInt32(fixedPart, 24, static_cast<int32_t>(data.size()));
    return fixedPart + data + std::string(palette.begin(), palette.end());
}

}  // namespace

TexturePlan planTextures(PakReader& pak, const TextureList& list, const ModelScene& scene,
                         const std::vector<size_t>& materials) {
    TexturePlan plan;
    for (const TextureListEntry& entry : list.entries()) {
        plan.entries.push_back(rawBytes(
            pak, entry.entryOffset, entry.paletteOffset + pak::kPaletteSize - entry.entryOffset));
    }
    std::set<std::string> done;
    for (size_t m : materials) {
        const ModelMaterial& material = scene.materials[m];
        const std::optional<std::string> name = utf8ToLatin1(material.name);
        if (!material.image || !name || name->empty() || name->size() > pak::kTextureNameSize ||
            !done.insert(*name).second) {
            continue;  // the objects' conversion names what cannot be a texture name
        }
        const ModelImage& image = scene.images[*material.image];
        const TextureListEntry* found = list.find(*name);
        if (!found) {
            found = list.findIgnoringCase(*name);
        }
        Palette palette{};
        if (!found) {
            const std::vector<uint8_t> indices = indicesOf(image, nullptr, palette);
            std::string fixedPart = textField(*name, pak::kTextureNameSize);
            fixedPart.append(16, '\0');
            plan.changedEntries.push_back(plan.entries.size());
            plan.entries.push_back(entryOf(fixedPart, image, indices, palette));
            ++plan.counts.added;
            plan.changed = true;
            continue;
        }
        const TextureImage original = readTexture(pak, *found);
        const std::vector<uint8_t> indices = indicesOf(image, &original, palette);
        if (image.width == original.width && image.height == original.height &&
            indices == original.pixels && palette == original.palette) {
            ++plan.counts.kept;
            continue;
        }
        plan.changedEntries.push_back(static_cast<size_t>(found->number - 1));
        std::string& entry = plan.entries[plan.changedEntries.back()];
        entry = entryOf(entry.substr(0, pak::kTextureEntryHeaderSize), image, indices, palette);
        ++plan.counts.replaced;
        plan.changed = true;
    }
    if (plan.entries.size() > static_cast<size_t>(INT16_MAX)) {
        throw LimitError("the package would hold " + std::to_string(plan.entries.size()) +
                         " textures, more than the 32767 its header can count");
    }
    return plan;
}

}  // namespace pak
