/*
 * Reads a freshly laid-out package back in strict mode before it is written: the header and
 * texture list, the group's object offsets, each newly made object row and each newly made
 * texture. Any PakError the reader raises becomes one damage error placed at the original path.
 */
#include "pack/PackageVerification.h"

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "pack/OriginalPackage.h"
#include "util/Errors.h"

namespace pak {

void verifyPackage(const std::filesystem::path& original, std::string_view bytes, int16_t groupNo,
                   const std::vector<size_t>& rowsMade, const std::vector<size_t>& texturesMade) {
    try {
        // The name stands for the new package in the reader's messages.
        PakReader pak(original.string() + " (new)", bytes);
        pak.setStrict(true);
        const OriginalPackage reread = readOriginalPackage(pak);
        const std::vector<int64_t> offsets = groupObjectOffsets(pak, reread.fields, groupNo);
        ObjectMesh mesh;
        for (size_t row : rowsMade) {
            // offsets.at throws std::out_of_range rather than PakError for a row past the list, so
            // such a row escapes the rewrapping below.
            readObjectMesh(pak, offsets.at(row), "object row " + std::to_string(row + 1), mesh);
        }
        for (size_t t : texturesMade) {
            readTexture(pak, reread.textures.entries().at(t));
        }
    } catch (const PakError& error) {
        throw damaged(FaultPlace{original.string(), {}, {}},
                      std::string("the new package would not read back: ") + error.what());
    }
}

}  // namespace pak
