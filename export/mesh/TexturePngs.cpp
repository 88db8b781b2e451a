/*
 * Encodes textures to PNG in the order a caller asks for them, overlapping work in two ways:
 * encodeAhead keeps finished PNGs under a byte budget, and png() may start the next large texture
 * on a second thread while encoding the current one itself. Textures are read only on the caller's
 * thread, through a reader opened alongside the package; the second thread gets an image already
 * read.
 */
#include "export/mesh/TexturePngs.h"

#include <algorithm>
#include <span>

#include "export/mesh/ModernMaterials.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/Errors.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

// Below this many pixels a texture is encoded faster than a thread is started for it.
constexpr int64_t kPixelsWorthAThread = 128 * 128;

// What the PNGs encoded ahead may take together. Before a texture is encoded, its PNG is
// reckoned as large as its pixels and palette, which it hardly ever passes.
constexpr uint64_t kAheadBudget = uint64_t{16} << 20;
constexpr uint64_t kPngOverhead = 1024;

// Negative sides count as 0; a 64 x 32 texture is reckoned 2048 + kPaletteSize + 1024 bytes.
uint64_t pngReckoning(const TextureListEntry& texture) {
    const auto side = [](int32_t length) { return static_cast<uint64_t>(std::max(length, 0)); };
    return side(texture.width) * side(texture.height) + pak::kPaletteSize + kPngOverhead;
}

Warning problemOf(const PakError& error) {
    const char* const noImage = "; its material has no image";
    if (error.file().empty()) {
        return {{}, error.what() + std::string(noImage)};
    }
    FaultPlace inFile = error.place();
    inFile.file.clear();
    return {error.file(), describeFault(inFile, error.problem()) + noImage};
}

std::string encode(const TextureImage& image) {
    return encodeIndexedPng(image.name, image.width, image.height, image.pixels,
                            std::span<const uint8_t, 768>(image.palette));
}

}  // namespace

TexturePngs::TexturePngs(const PakReader& package) : pak_(package.openAlongside()) {}

TexturePngs::~TexturePngs() = default;

bool TexturePngs::encodeAhead(const TextureListEntry& texture) {
    if (ahead_.contains(&texture)) {
        return true;
    }
    // The reckoning decides whether a texture fits; only the real size is added once it is
    // encoded.
    if (aheadBytes_ + pngReckoning(texture) > kAheadBudget) {
        return false;
    }
    const Encoded& encoded = ahead_.emplace(&texture, encodeHere(texture)).first->second;
    // A texture that failed holds no PNG and takes none of the budget; its problem waits for
    // png().
    aheadBytes_ += encoded.png ? encoded.png->size() : 0;
    return true;
}

void TexturePngs::queueAhead(const ModernMaterials& materials, size_t first) {
    for (size_t m = first; m < materials.materials().size(); ++m) {
        if (const TextureListEntry* texture = materials.materials()[m].texture) {
            queued_.push_back(texture);
        }
    }
}

std::vector<const TextureListEntry*> TexturePngs::texturesAfter(
    const ModernMaterials& materials) const {
    const std::vector<ModernMaterial>& list = materials.materials();
    std::vector<const TextureListEntry*> following(list.size(), nullptr);
    const TextureListEntry* next = nullptr;
    // Walked backward so each entry gets the nearest later texture not yet encoded ahead: for [A,
    // plain, B, C] with B ahead, A, plain and B get C, and C gets null.
    for (size_t m = list.size(); m-- > 0;) {
        following[m] = next;
        if (list[m].texture && !encodedAhead(*list[m].texture)) {
            next = list[m].texture;
        }
    }
    return following;
}

std::optional<std::string> TexturePngs::png(const TextureListEntry& texture,
                                            const TextureListEntry* next, WarningList& problems) {
    Encoded result;
    // A PNG kept ahead is handed over once and its bytes leave the budget.
    if (auto kept = ahead_.find(&texture); kept != ahead_.end()) {
        result = std::move(kept->second);
        ahead_.erase(kept);
        aheadBytes_ -= result.png ? result.png->size() : 0;
    } else if (started_ == &texture && startedResult_.valid()) {
        // Started while the caller encoded the one before; the next is encoded here in its turn.
        started_ = nullptr;
        // get() waits if the encoder is still running and leaves the future invalid.
        result = startedResult_.get();
    } else {
        // Only a texture not kept ahead and large enough to repay a thread is started; the int64
        // product cannot overflow.
        if (next != nullptr && !ahead_.contains(next) &&
            int64_t{next->width} * int64_t{next->height} >= kPixelsWorthAThread) {
            startOnSecondThread(*next);
        }
        result = encodeHere(texture);
    }
    if (!result.png) {
        problems.add(result.problem);
    }
    return std::move(result.png);
}

TexturePngs::Encoded TexturePngs::encodeHere(const TextureListEntry& texture) {
    try {
        return {encode(readTexture(*pak_, texture)), {}};
    } catch (const PakError& error) {
        return {std::nullopt, problemOf(error)};
    }
}

void TexturePngs::startOnSecondThread(const TextureListEntry& texture) {
    TextureImage image;
    try {
        // The read happens on this thread, so the encoding thread owns its image and never uses
        // the reader.
        image = readTexture(*pak_, texture);
    } catch (const PakError&) {
        return;  // png() meets the fault again when it reads the texture in its turn
    }
    started_ = &texture;
    startedResult_ = std::async(std::launch::async, [image = std::move(image)]() -> Encoded {
        try {
            return {encode(image), {}};
        } catch (const PakError& error) {
            return {std::nullopt, problemOf(error)};
        }
    });
}

}  // namespace pak
