/*
 * Reads one texture and encodes it as a paletted PNG; any PakError becomes one warning, so a bad
 * texture loses only its image.
 */
#include "export/mesh/TexturePng.h"

#include <span>

#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/Errors.h"
#include "util/PngCoding.h"

namespace pak {

std::optional<std::string> texturePng(PakReader& pak, const TextureListEntry& texture,
                                      WarningList& problems) {
    try {
        const TextureImage image = readTexture(pak, texture);
        return encodeIndexedPng(image.name, image.width, image.height, image.pixels,
                                std::span<const uint8_t, 768>(image.palette));
    } catch (const PakError& error) {
        const char* const noImage = "; its material has no image";
        if (error.file().empty()) {
            problems.add(Warning{{}, error.what() + std::string(noImage)});
        } else {
            // The file goes into the warning's own field, so the described place leaves it out.
            FaultPlace inFile = error.place();
            inFile.file.clear();
            problems.add(Warning{error.file(), describeFault(inFile, error.problem()) + noImage});
        }
        // The caller then leaves the material without an image.
        return std::nullopt;
    }
}

}  // namespace pak
