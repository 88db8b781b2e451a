/*
 * Decodes PNG texture images with libspng into a ModelImage. Indexed images keep one byte per
 * pixel of palette index, plus their palette as RGB triples; every other colour type is expanded
 * to 8-bit RGBA with tRNS transparency applied. The signature is checked first. Side and chunk
 * limits go on the context before the header is read, and the pixel count is bounded before any
 * pixel buffer is allocated. Each libspng failure becomes a PakError placed at the caller's
 * FaultPlace.
 */
#include "pack/PngImages.h"

#include <spng.h>

#include <algorithm>
#include <memory>

#include "util/Errors.h"

namespace pak {

namespace {

// Frees the spng context on every exit, including the throws from check.
struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The room any one chunk may take: a hostile length must not make the decoder reserve more.
constexpr size_t kMaxChunkBytes = 64 * 1024 * 1024;

// libspng returns 0 on success; any other code becomes a PakError carrying the step's name and
// libspng's message.
void check(int result, const FaultPlace& where, std::string_view doing) {
    if (result != 0) {
        throw PakError(where, std::string(doing) + ": " + spng_strerror(result));
    }
}

// Rows of 1, 2 or 4-bit indices unpacked to one byte each.
void unpackIndices(const std::vector<uint8_t>& packed, int width, int height, int depth,
                   std::vector<uint8_t>& indices) {
    // PNG rows are padded to whole bytes, high bits first. For width 5 at depth 2, a row takes (10
    // + 7) / 8 = 2 bytes, and pixel 4 sits in byte 4 / 4 = 1 at shift 8 - 2 * 1 = 6.
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(depth) + 7) / 8;
    const int perByte = 8 / depth;
    const uint8_t mask = static_cast<uint8_t>((1 << depth) - 1);
    indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = packed.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - depth * (x % perByte + 1);
            indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((row[x / perByte] >> shift) & mask);
        }
    }
}

}  // namespace

bool looksLikePng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

ModelImage decodePngImage(const FaultPlace& where, std::span<const uint8_t> png) {
    if (!looksLikePng(png)) {
        throw PakError(where, "not a PNG image (only PNG textures can be packed)");
    }
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) {
        throw PakError(where, "no memory for the PNG decoder");
    }
    spng_ctx* ctx = context.get();
    check(spng_set_image_limits(ctx, kMaxTextureSide, kMaxTextureSide), where, "limits");
    check(spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkBytes), where, "limits");
    check(spng_set_png_buffer(ctx, png.data(), png.size()), where, "reading the PNG");
    spng_ihdr header{};
    check(spng_get_ihdr(ctx, &header), where, "reading the PNG header");
    // The product is taken in 64 bits so two 32-bit sides cannot overflow. For example, 8192 x
    // 4096 = 33554432 exceeds 4096 x 4096 = 16777216 and is refused before any allocation.
    const uint64_t pixels = uint64_t{header.width} * header.height;
    if (pixels > kMaxModelImagePixels) {
        throw PakError(where, "the image is " + std::to_string(header.width) + " x " +
                                  std::to_string(header.height) + " pixels, more than the " +
                                  std::to_string(kMaxModelImagePixels) + " a texture may have");
    }
    ModelImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        check(spng_get_plte(ctx, &plte), where, "reading the palette");
        size_t size = 0;
        // SPNG_FMT_PNG keeps the file's own sample depth, so below 8 bits the buffer holds packed
        // rows that unpackIndices spreads to one byte a pixel.
        check(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size), where, "decoding");
        std::vector<uint8_t> packed(size);
        check(spng_decode_image(ctx, packed.data(), size, SPNG_FMT_PNG, 0), where, "decoding");
        if (header.bit_depth == 8) {
            image.indices = std::move(packed);
        } else {
            unpackIndices(packed, image.width, image.height, header.bit_depth, image.indices);
        }
        // A PNG may hold indices beyond its palette's entries; after this loop every index names
        // an entry of the copied palette.
        for (uint8_t index : image.indices) {
            if (index >= plte.n_entries) {
                throw PakError(where, "a pixel names colour " + std::to_string(index) +
                                          " of a palette of " + std::to_string(plte.n_entries));
            }
        }
        image.paletted = true;
        for (uint32_t i = 0; i < plte.n_entries; ++i) {
            image.palette.insert(image.palette.end(), {plte.entries[i].red, plte.entries[i].green,
                                                       plte.entries[i].blue});
        }
        return image;
    }
    size_t size = 0;
    check(spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size), where, "decoding");
    image.rgba.resize(size);
    check(spng_decode_image(ctx, image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), where,
          "decoding");
    return image;
}

}  // namespace pak
