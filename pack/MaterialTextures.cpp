/*
 * Prepares each material used by the model's primitives so that it names a texture the package can
 * hold. settleMaterialTextures keeps a material whose name the package already has. Otherwise it
 * checks the name and adds a .PCX extension where there is none. For a material without an image,
 * it appends an 8 x 8 image of the base colour to scene.images. It returns notes for the user on
 * each renamed or generated texture, and throws a format-limit error for a name that cannot become
 * a texture.
 */
#include "pack/MaterialTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "model/PakLayout.h"
#include "model/PolygonPlacement.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

constexpr int kColourTextureSize = 8;
constexpr size_t kTextureNameLength = pak::kTextureNameSize;

bool printableAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// A name counts as present whether it matches exactly or only when case is ignored.
bool packageHas(const TextureList& list, std::string_view name) {
    return list.find(name) || list.findIgnoringCase(name);
}

// `name` in the game's form: ".PCX" behind a name without an extension, the name cut so that
// both fit in the 12 characters.
std::string withExtension(const std::string& name) {
    // A name with any dot is kept whole, and the caller checks its length; "hull" becomes
    // "hull.PCX".
    if (name.find('.') != std::string::npos) {
        return name;
    }
    return name.substr(0, std::min(name.size(), kTextureNameLength - 4)) + ".PCX";
}

std::string colourText(const std::array<uint8_t, 3>& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

// An image of one colour: on the palette of the package's first texture that holds it, else
// on a palette of that colour alone.
ModelImage colourImage(PakReader& pak, const TextureList& list, const std::array<uint8_t, 3>& rgb,
                       const std::string& name) {
    ModelImage image;
    image.width = image.height = kColourTextureSize;
    image.paletted = true;
    image.name = name;
    image.palette.assign(rgb.begin(), rgb.end());
    // This is the colour's index in the one-colour fallback palette, kept when no package palette
    // holds the colour.
    uint8_t index = 0;
    // The first texture in list order whose palette holds the exact colour wins, at its lowest
    // index, and the image then takes that whole palette.
    for (const TextureListEntry& entry : list.entries()) {
        const std::string palette = rawBytes(pak, entry.paletteOffset, pak::kPaletteSize);
        bool found = false;
        for (size_t i = 0; i < 256 && !found; ++i) {
            found = static_cast<uint8_t>(palette[3 * i]) == rgb[0] &&
                    static_cast<uint8_t>(palette[3 * i + 1]) == rgb[1] &&
                    static_cast<uint8_t>(palette[3 * i + 2]) == rgb[2];
            if (found) {
                image.palette.assign(palette.begin(), palette.end());
                index = static_cast<uint8_t>(i);
            }
        }
        if (found) {
            break;
        }
    }
    image.indices.assign(static_cast<size_t>(kColourTextureSize * kColourTextureSize), index);
    return image;
}

}  // namespace

uint8_t srgbByte(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    const double srgb =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(std::clamp(srgb, 0.0, 1.0) * 255.0));
}

std::vector<std::string> settleMaterialTextures(ModelScene& scene, PakReader& pak,
                                                const TextureList& list,
                                                const std::string& modelName) {
    // A set visits each used material once, in index order, however many primitives share it.
    std::set<size_t> used;
    for (const ModelObject& object : scene.objects) {
        for (const ModelPrimitive& primitive : object.primitives) {
            if (primitive.material) {
                used.insert(*primitive.material);
            }
        }
    }
    std::vector<std::string> lines;
    for (size_t m : used) {
        ModelMaterial& material = scene.materials[m];
        // A material without an image whose name is kUntexturedMaterial is left as it is.
        if (!material.image && material.name == kUntexturedMaterial) {
            continue;
        }
        // The UTF-8 material name is converted to Latin-1 before the lookup; a name with no
        // Latin-1 form skips this shortcut.
        const std::optional<std::string> latin1 = utf8ToLatin1(material.name);
        if (latin1 && packageHas(list, *latin1)) {
            continue;  // the package's own texture, by its name as it stands
        }
        const FaultPlace where{modelName, "material \"" + material.name + "\"", {}};
        if (material.name.empty() || !printableAscii(material.name)) {
            throw formatLimit(where,
                              "a new texture's name has 1 to 12 printable ASCII "
                              "characters (such as HULL.PCX); rename the material in the "
                              "model");
        }
        const std::string given = material.name;
        const std::string name = withExtension(given);
        if (name.size() > kTextureNameLength) {
            throw formatLimit(where,
                              "a texture name has 1 to 12 characters (such as HULL.PCX); "
                              "rename the material in the model");
        }
        if (name != material.name) {
            // The renamed texture must not land on a name the package already has, and the check
            // also ignores case.
            if (packageHas(list, name)) {
                throw formatLimit(where, "its texture would be named " + name +
                                             ", a texture the package has; rename the material "
                                             "in the model");
            }
            lines.push_back("material \"" + given + "\" names the new texture " + name);
            material.name = name;
        }
        if (!material.image) {
            const std::array<uint8_t, 3> rgb{srgbByte(material.baseColour[0]),
                                             srgbByte(material.baseColour[1]),
                                             srgbByte(material.baseColour[2])};
            // Appending keeps the indices of existing images valid, and the material now points at
            // the new last image.
            material.image = scene.images.size();
            scene.images.push_back(colourImage(pak, list, rgb, name));
            lines.push_back("material \"" + given + "\" has no image: texture " + name +
                            " is made of its base colour " + colourText(rgb));
        }
    }
    return lines;
}

}  // namespace pak
