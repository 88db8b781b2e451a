#include "pack/TexturePlan.h"
#include "pack/PackageDiffText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "model/PakReader.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "pack/PackNames.h"
#include "pack/PackageRecords.h"
#include "pack/TextureCoding.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

struct PaletteChoice {
    std::vector<uint8_t> indices;
    Palette palette{};
    // An RGB(A) image on an original: the colours of its changed pixels that the original's
    // palette lacks, and whether it got a palette of its own for them.
    size_t coloursMissing = 0;
    bool quantized = false;
};

// The colours of the pixels of an RGB(A) `image` that show another colour than `original` at
// their place (every pixel when the sizes differ) and that `original`'s palette lacks.
size_t coloursMissingFrom(const ModelImage& image, const TextureImage& original,
                          TextureProgress& progress) {
    // One flag for each of the 2^24 colours (2 MiB): a large image has millions of colours, and
    // a set of them takes long to free when a stop ends the pass.
    constexpr uint32_t kColours = 1u << 24;
    std::vector<bool> inPalette(kColours), missing(kColours);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* rgb = original.palette.data() + 3 * i;
        inPalette[uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]] = true;
    }
    const bool sameSize = image.width == original.width && image.height == original.height;
    const size_t width = static_cast<size_t>(image.width);
    const size_t pixels = width * static_cast<size_t>(image.height);
    size_t missingCount = 0;
    for (size_t i = 0; i < pixels; ++i) {
        if (i % width == 0 && i > 0) {
            progress.rowDone();
        }
        const uint8_t* rgb = image.rgba.data() + 4 * i;
        if (sameSize) {
            const uint8_t* shown = original.palette.data() + 3 * size_t{original.pixels[i]};
            if (std::equal(rgb, rgb + 3, shown)) {
                continue;
            }
        }
        const uint32_t key = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        if (!inPalette[key] && !missing[key]) {
            missing[key] = true;
            ++missingCount;
        }
    }
    progress.passDone();
    progress.check();
    return missingCount;
}

// The image's pixels as indices and the palette they take: a paletted image's own (its colours
// beyond its palette from `original`); an RGB(A) one's nearest colours in `original` where
// every changed pixel's colour is in its palette, or `keepPalette` says so, else a new palette;
// a new palette where there is no original. The rows worked through show on `display`.
PaletteChoice paletteChoice(const ModelImage& image, const TextureImage* original, bool keepPalette,
                            RunDisplay* display) {
    PaletteChoice choice;
    if (image.paletted) {
        choice.palette = original ? original->palette : Palette{};
        std::copy(image.palette.begin(), image.palette.end(), choice.palette.begin());
        choice.indices = image.indices;
        return choice;
    }
    // Checking the colours and taking the nearest ones are two passes; a new palette is three
    // more in place of the second.
    TextureProgress progress(display, image.height, original ? 2 : kQuantizingPasses);
    if (original) {
        choice.coloursMissing = coloursMissingFrom(image, *original, progress);
        if (choice.coloursMissing == 0 || keepPalette) {
            choice.palette = original->palette;
            choice.indices = nearestIndices(image, *original, progress);
            return choice;
        }
        progress.addPasses(kQuantizingPasses - 1);
    }
    choice.quantized = true;
    choice.indices = quantizedIndices(image, choice.palette, progress);
    return choice;
}

std::string entryOf(std::string fixedPart, const ModelImage& image, const PaletteChoice& choice) {
    if (image.width > INT16_MAX || image.height > INT16_MAX) {
        const std::string texture = latin1ToUtf8(
            comparableName(std::string_view(fixedPart).substr(0, pak::kTextureNameSize)));
        throw formatLimit("texture " + texture + ": its image is " + std::to_string(image.width) +
                          " × " + std::to_string(image.height) +
                          " pixels; a texture has at most 32767 × 32767");
    }
    const std::string data = runLengthCoded(choice.indices, image.width, image.height);
    if (data.size() > INT32_MAX) {
        throw formatLimit(image.name + ": the coded image does not fit in 32 bits");
    }
    putInt32(fixedPart, 16, image.width);
    putInt32(fixedPart, 20, image.height);
    putInt32(fixedPart, 24, static_cast<int32_t>(data.size()));
    return fixedPart + data + std::string(choice.palette.begin(), choice.palette.end());
}

size_t coloursUsed(const std::vector<uint8_t>& indices) {
    std::array<bool, 256> used{};
    for (uint8_t index : indices) {
        used[index] = true;
    }
    return static_cast<size_t>(std::count(used.begin(), used.end(), true));
}

// The pixels of `now` that show another colour than those of `was` at their place; every
// pixel when the sizes differ.
size_t pixelsThatDiffer(const ModelImage& image, const PaletteChoice& now,
                        const TextureImage& was) {
    if (image.width != was.width || image.height != was.height) {
        return now.indices.size();
    }
    size_t differ = 0;
    for (size_t i = 0; i < now.indices.size() && i < was.pixels.size(); ++i) {
        const uint8_t* a = now.palette.data() + 3 * size_t{now.indices[i]};
        const uint8_t* b = was.palette.data() + 3 * size_t{was.pixels[i]};
        differ += std::equal(a, a + 3, b) ? 0 : 1;
    }
    return differ;
}

std::string upperCase(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

bool PlannedTexture::grows() const {
    return action == Action::Replaced && (width != originalWidth || height != originalHeight) &&
           int64_t{width} * height > int64_t{originalWidth} * originalHeight;
}

std::string sizeChangeText(const PlannedTexture& texture) {
    if (texture.action != PlannedTexture::Action::Replaced ||
        (texture.width == texture.originalWidth && texture.height == texture.originalHeight)) {
        return {};
    }
    return std::string(texture.grows() ? "grows" : "shrinks") + " from " +
           sizeText(texture.originalWidth, texture.originalHeight) + " to " +
           sizeText(texture.width, texture.height);
}

std::vector<PlannedTexture> planTextures(PakReader& pak, const TextureList& list,
                                         const ModelScene& scene,
                                         const std::vector<size_t>& materials, bool keepPalette,
                                         RunDisplay* display) {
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
            const PaletteChoice choice = paletteChoice(image, nullptr, keepPalette, display);
            texture.width = image.width;
            texture.height = image.height;
            texture.pixelsDiffer = choice.indices.size();
            texture.colours = coloursUsed(choice.indices);
            texture.palette = image.paletted ? PlannedTexture::PaletteSource::Image
                                             : PlannedTexture::PaletteSource::Quantized;
            texture.bytes = entryOf(fixedPart, image, choice);
            planned.push_back(std::move(texture));
            continue;
        }
        texture.entry = static_cast<size_t>(found->number - 1);
        if (!entriesDone.insert(*texture.entry).second) {
            continue;
        }
        const TextureImage original = readTexture(pak, *found);
        const PaletteChoice choice = paletteChoice(image, &original, keepPalette, display);
        texture.width = image.width;
        texture.height = image.height;
        texture.originalWidth = original.width;
        texture.originalHeight = original.height;
        texture.pixelsDiffer = pixelsThatDiffer(image, choice, original);
        texture.colours = coloursUsed(choice.indices);
        texture.palette = image.paletted     ? PlannedTexture::PaletteSource::Image
                          : choice.quantized ? PlannedTexture::PaletteSource::Quantized
                                             : PlannedTexture::PaletteSource::Original;
        texture.coloursMissing = choice.coloursMissing;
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
