#include "export/classic/TextureExtraction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "export/classic/PcxWriter.h"
#include "export/common/MtlWriter.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"

namespace {

constexpr int64_t kCopyChunk = 64 * 1024;
// -32768 leaves no room for the "size - 1" of the PCX header.
constexpr int32_t kLargestSize = 32767;

std::string describeTexture(int textureNo, int32_t count, std::string_view name) {
    return "texture " + std::to_string(textureNo) + " of " + std::to_string(count) + " (\"" +
           std::string(name) + "\")";
}

int16_t checkedSize(const PakReader& pak, int32_t value, std::string_view field,
                    std::string_view texture) {
    if (value < -kLargestSize || value > kLargestSize) {
        throw OverflowError(
            FaultPlace{pak.path().string(), std::string(texture), {}},
            std::string(field) + " " + std::to_string(value) + " lies outside -32767..32767");
    }
    return static_cast<int16_t>(value);
}

bool isPresent(const std::filesystem::path& path) {
    std::error_code error;
    // A link counts as present even when it leads nowhere: the file is never written through it.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Copies `size` bytes from the package's current position into `pcx`.
void copyBody(PakReader& pak, int64_t size, PcxWriter& pcx) {
    std::vector<char> chunk(static_cast<size_t>(std::min(size, kCopyChunk)));
    while (size > 0) {
        auto take = static_cast<size_t>(std::min(size, kCopyChunk));
        pak.readBytes(chunk.data(), take);
        pcx.writeBody(std::string_view(chunk.data(), take));
        size -= static_cast<int64_t>(take);
    }
}

// False when the file appeared meanwhile (another run wrote it): it counts as passed over.
bool writePcx(PakReader& pak, const std::filesystem::path& path, int16_t width, int16_t height,
              int64_t bodySize) {
    PcxWriter pcx(path);
    pcx.writeHeader(width, height);
    copyBody(pak, bodySize, pcx);
    return pcx.close();
}

}  // namespace

CheckedTexture readCheckedTextureEntry(
    PakReader& pak, int32_t textureNo, int32_t count,
    const std::function<void(const TextureEntry&, std::string_view)>& onName) {
    const int64_t entryAt = pak.position();
    requireInPackage(pak, entryAt, pak::kTextureEntryHeaderSize, [&] {
        return "texture " + std::to_string(textureNo) + " of " + std::to_string(count);
    });
    CheckedTexture checked{readTextureEntry(pak), 0, 0, 0};
    const TextureEntry& entry = checked.entry;
    const std::string_view name = cutAtNul(entry.nameField);
    if (onName) {
        onName(entry, name);
    }
    const std::string texture = describeTexture(textureNo, count, name);
    checked.width = checkedSize(pak, entry.width, "width", texture);
    checked.height = checkedSize(pak, entry.height, "height", texture);
    if (entry.imageSize < 0) {
        throw DamagedPackageError(FaultPlace{pak.path().string(), texture, entryAt},
                                  "image size " + std::to_string(entry.imageSize) + " is negative");
    }
    checked.bodySize = int64_t{entry.imageSize} + pak::kPaletteSize;
    requireInPackage(pak, pak.position(), checked.bodySize, [&] {
        return "image data and palette of " + texture + " at offset " + std::to_string(entryAt);
    });
    return checked;
}

TextureCounts getTextures(PakReader& pak, const PakHeader& header,
                          const std::filesystem::path& modelFolder, OutputFile& mtl,
                          RunDisplay& display) {
    const int32_t listOffset = header.textureListOffset;
    display.addDetail(std::to_string(listOffset));
    requireInPackage(pak, listOffset, 4, "the texture count at textureListOffset");
    pak.setPosition(listOffset);
    const int32_t count = pak.readInt32();
    display.addDetail("  noOfTextures " + std::to_string(count));

    MtlWriter materials(mtl);
    TextureCounts counts;
    for (int32_t textureNo = 1; textureNo <= count; ++textureNo) {
        const CheckedTexture checked = readCheckedTextureEntry(
            pak, textureNo, count, [&](const TextureEntry& entry, std::string_view name) {
                display.setStatus("Checking " + entry.nameField);
                materials.writeMaterial(textureNo, name, safeFileName(name));
            });
        const std::string name(cutAtNul(checked.entry.nameField));
        const std::string fileName = safeFileName(name);
        const int16_t width = checked.width;
        const int16_t height = checked.height;
        const int64_t bodySize = checked.bodySize;

        // A texture without a name counts as present: there is no file to write it to.
        const std::filesystem::path path = modelFolder / fileName;
        if (fileName.empty() || isPresent(path)) {
            pak.skip(bodySize);
            ++counts.passedOver;
        } else {
            display.setStatus("Extracting " + name);
            if (writePcx(pak, path, width, height, bodySize)) {
                ++counts.written;
            } else {
                ++counts.passedOver;
            }
            display.checkCancel();
        }
        display.advanceProgress(ProgressBar::Bar2);
        display.checkCancel();
    }
    return counts;
}
