/*
 * Encodes whole PNG files in memory with libspng: each public function first checks that the byte
 * count fits width and height, then the shared encoder sets an 8-bit header, an optional palette,
 * encodes the pixels in one finalized pass and copies the library's buffer into a string.
 */
#include "export/mesh/PngEncoding.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

#include "util/Errors.h"

namespace pak {

namespace {

// libspng returns 0 on success; any other code becomes a PakError naming the failed step.
void check(int result, std::string_view what, const char* step) {
    if (result != 0) {
        throw PakError("Cannot encode " + std::string(what) + " as PNG (" + step +
                       "): " + spng_strerror(result));
    }
}

void checkSize(std::string_view what, int width, int height, size_t bytesPerPixel, size_t bytes) {
    // Division rather than multiplication cannot overflow: at 4 bytes per pixel, 3 x 2 pixels, 24
    // bytes give 24/4/3 = 2 with remainder 0 and pass; 25 bytes also give 2, but 25 % 12 = 1
    // rejects them.
    if (width <= 0 || height <= 0 ||
        bytes / bytesPerPixel / static_cast<size_t>(width) != static_cast<size_t>(height) ||
        bytes % (bytesPerPixel * static_cast<size_t>(width)) != 0) {
        throw LimitError("Cannot encode " + std::string(what) +
                         " as PNG: " + std::to_string(bytes) + " bytes do not make a " +
                         std::to_string(width) + " x " + std::to_string(height) + " image");
    }
}

std::string encode(std::string_view what, int width, int height, uint8_t colourType,
                   const spng_plte* palette, std::span<const uint8_t> pixels) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                &spng_ctx_free);
    if (!context) {
        throw PakError("Cannot encode " + std::string(what) + " as PNG: out of memory");
    }
    // The PNG is kept in the context's own buffer, fetched below with spng_get_png_buffer.
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), what, "output");
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = colourType;
    check(spng_set_ihdr(context.get(), &header), what, "header");
    if (palette != nullptr) {
        spng_plte copy = *palette;
        check(spng_set_plte(context.get(), &copy), what, "palette");
    }
    check(spng_encode_image(context.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE),
          what, "image");
    size_t length = 0;
    int error = 0;
    // The buffer belongs to the caller after this call and is freed once copied.
    std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(context.get(), &length, &error), &std::free);
    check(error, what, "buffer");
    return std::string(static_cast<const char*>(buffer.get()), length);
}

}  // namespace

std::string encodeIndexedPng(std::string_view what, int width, int height,
                             std::span<const uint8_t> pixels,
                             std::span<const uint8_t, 768> palette) {
    checkSize(what, width, height, 1, pixels.size());
    spng_plte colours{};
    colours.n_entries = 256;
    // Entry i takes palette bytes 3i to 3i+2, entry 1 bytes 3, 4 and 5; every entry is opaque.
    for (size_t i = 0; i < 256; ++i) {
        colours.entries[i].red = palette[3 * i];
        colours.entries[i].green = palette[3 * i + 1];
        colours.entries[i].blue = palette[3 * i + 2];
        colours.entries[i].alpha = 255;
    }
    return encode(what, width, height, SPNG_COLOR_TYPE_INDEXED, &colours, pixels);
}

std::string encodeRgbaPng(std::string_view what, int width, int height,
                          std::span<const uint8_t> rgba) {
    checkSize(what, width, height, 4, rgba.size());
    return encode(what, width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, nullptr, rgba);
}

}  // namespace pak
