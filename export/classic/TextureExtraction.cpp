#include "export/classic/TextureExtraction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "export/common/MtlWriter.h"
#include "model/PackageBounds.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Generic.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"

namespace pak {

namespace {

constexpr int64_t kCopyChunk = 64 * 1024;
// -32768 leaves no room for the "size - 1" of the PCX header.
constexpr int32_t kLargestSize = 32767;

int16_t checkedSize(const PakReader& pak, int32_t value, std::string_view field,
                    std::string_view texture) {
    if (value < -kLargestSize || value > kLargestSize) {
        throw formatLimit(
            FaultPlace{pak.path().string(), std::string(texture), {}},
            std::string(field) + " " + std::to_string(value) + " lies outside -32767..32767");
    }
    return static_cast<int16_t>(value);
}

void appendInt16(std::string& bytes, int16_t value) {
    auto bits = static_cast<uint16_t>(value);
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
}

void appendZeroWords(std::string& bytes, int count) {
    bytes.append(4 * static_cast<size_t>(count), '\0');
}

// The header of a 256-colour PCX image: one plane of 8 bits, run-length coded, 320 dpi,
// BytesPerLine equal to the width, PaletteInfo left 0. Both sizes lie in -32767..32767, so that
// Xmax and Ymax (size - 1) fit 16 bits.
std::string pcxHeader(int16_t width, int16_t height) {
    std::string header;
    header.reserve(kPcxHeaderSize);
    header += hexToChars("0a050108", 4);  // Manufacturer, Version 5, run-length, 8 bits
    appendZeroWords(header, 1);           // Xmin, Ymin
    appendInt16(header, static_cast<int16_t>(width - 1));
    appendInt16(header, static_cast<int16_t>(height - 1));
    header += hexToChars("40014001", 4);  // 320 dpi both ways
    appendZeroWords(header, 12);          // the 16-colour palette
    header += hexToChars("0001", 2);      // Reserved, one plane
    appendInt16(header, width);           // BytesPerLine: the width, odd or not
    appendZeroWords(header, 15);          // PaletteInfo, screen size, filler
    return header;
}

bool isPresent(const std::filesystem::path& path) {
    std::error_code error;
    // A link counts as present even when it leads nowhere: the file is never written through it.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Copies `size` bytes from the package's current position into `pcx`.
void copyBody(PakReader& pak, int64_t size, OutputFile& pcx) {
    std::vector<char> chunk(static_cast<size_t>(std::min(size, kCopyChunk)));
    while (size > 0) {
        auto take = static_cast<size_t>(std::min(size, kCopyChunk));
        pak.readBytes(chunk.data(), take);
        pcx.write(std::string_view(chunk.data(), take));
        size -= static_cast<int64_t>(take);
    }
}

// The header, then the stored image data and palette as they stand. The file never replaces
// one: false when one appeared meanwhile (another run wrote it), which counts as passed over.
bool writePcx(PakReader& pak, const std::filesystem::path& path, int16_t width, int16_t height,
              int64_t bodySize) {
    OutputFile pcx(path, OutputFile::Mode::CreateNew);
    pcx.write(pcxHeader(width, height));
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
    const std::string texture = "texture " + std::to_string(textureNo) + " of " +
                                std::to_string(count) + " (\"" + std::string(name) + "\")";
    checked.width = checkedSize(pak, entry.width, "width", texture);
    checked.height = checkedSize(pak, entry.height, "height", texture);
    if (entry.imageSize < 0) {
        throw damaged(FaultPlace{pak.path().string(), texture, entryAt},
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
        const std::string_view name = cutAtNul(checked.entry.nameField);
        const std::string fileName = safeFileName(name);
        // A texture without a name counts as present: there is no file to write it to.
        const std::filesystem::path path = modelFolder / fileName;
        if (fileName.empty() || isPresent(path)) {
            pak.skip(checked.bodySize);
            ++counts.passedOver;
        } else {
            display.setStatus("Extracting " + std::string(name));
            if (writePcx(pak, path, checked.width, checked.height, checked.bodySize)) {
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

}  // namespace pak
