/*
 * Serves texture PNGs in request order, overlapping work: png either takes the result started for
 * this texture earlier or encodes it here, first starting `next` when it is large. Reading from
 * the package happens only on the caller's thread; the second thread gets already-read pixels.
 * Read and encode failures become problem lines, not exceptions.
 */
#include "export/TexturePngs.h"

#include <span>

#include "export/PngEncoding.h"
#include "model/TextureImage.h"
#include "util/Errors.h"

namespace {

// Below this many pixels a texture is encoded faster than a thread is started for it.
constexpr int64_t kPixelsWorthAThread = 128 * 128;

std::string problemOf(const PakError& error) {
    return std::string(error.what()) + "; its material has no image";
}

std::string encode(const TextureImage& image) {
    return encodeIndexedPng(image.name, image.width, image.height, image.pixels,
                            std::span<const uint8_t, 768>(image.palette));
}

}  // namespace

std::optional<std::string> TexturePngs::png(const TextureListEntry& texture,
                                            const TextureListEntry* next, WarningList& problems) {
    Encoded result;
    // Matched by address: this must be the same list entry that was passed as `next` before;
    // valid() turns false once get() has taken the result.
    if (started_ == &texture && startedResult_.valid()) {
        // Started while the caller encoded the one before; the next is encoded here in its turn.
        started_ = nullptr;
        result = startedResult_.get();
    } else {
        if (next != nullptr &&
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
        return {encode(readTexture(pak_, texture)), {}};
    } catch (const PakError& error) {
        return {std::nullopt, problemOf(error)};
    }
}

void TexturePngs::startOnSecondThread(const TextureListEntry& texture) {
    started_ = &texture;
    TextureImage image;
    try {
        image = readTexture(pak_, texture);
    } catch (const PakError& error) {
        // A read failure still leaves a ready future, so the next png call finds this texture's
        // problem there.
        std::promise<Encoded> failed;
        failed.set_value({std::nullopt, problemOf(error)});
        startedResult_ = failed.get_future();
        return;
    }
    // The image is moved into the task, which owns its pixels and never touches the reader.
    startedResult_ = std::async(std::launch::async, [image = std::move(image)]() -> Encoded {
        try {
            return {encode(image), {}};
        } catch (const PakError& error) {
            return {std::nullopt, problemOf(error)};
        }
    });
}
