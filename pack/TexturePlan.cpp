#include "pack/TexturePlan.h"

#include <cctype>
#include <set>

#include "model/PakReader.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "pack/PackageRecords.h"
#include "pack/TextureCoding.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

struct PaletteChoice {
    std::vector<uint8_t> indices;
    Palette palette{};
};

// The image's pixels as indices and the palette they take: a paletted image's own (its colours
// beyond its palette from `original`), an RGB(A) one's nearest colours in `original`, or a new
// palette where there is no original.
PaletteChoice paletteChoice(const ModelImage& image, const TextureImage* original) {
    PaletteChoice choice;
    if (image.paletted) {
        choice.palette = original ? original->palette : Palette{};
        std::copy(image.palette.begin(), image.palette.end(), choice.palette.begin());
        choice.indices = image.indices;
    } else if (original) {
        choice.palette = original->palette;
        choice.indices = nearestIndices(image, *original);
    } else {
        choice.indices = quantizedIndices(image, choice.palette);
    }
    return choice;
}

std::string entryOf(std::string fixedPart, const ModelImage& image, const PaletteChoice& choice) {
    const std::string data = runLengthCoded(choice.indices, image.width, image.height);
    if (data.size() > INT32_MAX) {
        throw formatLimit(image.name + ": the coded image does not fit in 32 bits");
    }
    putInt32(fixedPart, 16, image.width);
    putInt32(fixedPart, 20, image.height);
    putInt32(fixedPart, 24, static_cast<int32_t>(data.size()));
    return fixedPart + data + std::string(choice.palette.begin(), choice.palette.end());
}

std::string upperCase(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

std::vector<PlannedTexture> planTextures(PakReader& pak, const TextureList& list,
                                         const ModelScene& scene,
                                         const std::vector<size_t>& materials) {
    std::vector<PlannedTexture> planned;
    // Names differing only in case meet one entry: each entry, and each new name, counts once.
    std::set<size_t> entriesDone;
    std::set<std::string> namesAdded;
    for (size_t m : materials) {
        const ModelMaterial& material = scene.materials[m];
        std::optional<std::string> name = textureNameOf(material);
        if (!material.image || !name) {
            continue;  // the objects' conversion names what cannot be a texture name
        }
        PlannedTexture texture;
        texture.name = std::move(*name);
        texture.material = m;
        const TextureListEntry* found = list.find(texture.name);
        texture.match = found ? PlannedTexture::Match::SameName : PlannedTexture::Match::None;
        if (!found && (found = list.findIgnoringCase(texture.name))) {
            texture.match = PlannedTexture::Match::IgnoringCase;
        }
        const ModelImage& image = scene.images[*material.image];
        if (!found) {
            if (!namesAdded.insert(upperCase(texture.name)).second) {
                continue;
            }
            std::string fixedPart = textField(texture.name, pak::kTextureNameSize);
            fixedPart.append(16, '\0');
            texture.action = PlannedTexture::Action::Added;
            texture.bytes = entryOf(fixedPart, image, paletteChoice(image, nullptr));
            planned.push_back(std::move(texture));
            continue;
        }
        texture.entry = static_cast<size_t>(found->number - 1);
        if (!entriesDone.insert(*texture.entry).second) {
            continue;
        }
        const TextureImage original = readTexture(pak, *found);
        const PaletteChoice choice = paletteChoice(image, &original);
        if (image.width != original.width || image.height != original.height ||
            choice.indices != original.pixels || choice.palette != original.palette) {
            texture.action = PlannedTexture::Action::Replaced;
            texture.bytes = entryOf(rawBytes(pak, found->entryOffset, pak::kTextureEntryHeaderSize),
                                    image, choice);
        }
        planned.push_back(std::move(texture));
    }
    const size_t added = namesAdded.size();
    if (list.entries().size() + added > static_cast<size_t>(INT16_MAX)) {
        throw formatLimit("the package would hold " +
                          std::to_string(list.entries().size() + added) +
                          " textures, more than the 32767 its header can count");
    }
    return planned;
}

std::string textureListWith(PakReader& pak, const TextureList& list,
                            const std::vector<PlannedTexture>& planned) {
    std::vector<std::string> entries;
    for (const TextureListEntry& entry : list.entries()) {
        entries.push_back(rawBytes(pak, entry.entryOffset,
                                   entry.paletteOffset + pak::kPaletteSize - entry.entryOffset));
    }
    for (const PlannedTexture& texture : planned) {
        if (texture.action == PlannedTexture::Action::Replaced) {
            entries[*texture.entry] = texture.bytes;
        } else if (texture.action == PlannedTexture::Action::Added) {
            entries.push_back(texture.bytes);
        }
    }
    std::string bytes;
    appendInt32(bytes, static_cast<int32_t>(entries.size()));
    for (const std::string& entry : entries) {
        bytes += entry;
    }
    return bytes;
}

}  // namespace pak
