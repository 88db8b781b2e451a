/*
 * Wraps libspng to encode images as PNG and to decode PNG textures. encode builds indexed or RGBA
 * images in memory; RgbaPngRows streams an RGBA image row by row into an OutputFile. decodePng
 * checks the signature and size limits, then yields either 8-bit indices with an RGB palette or
 * RGBA pixels. Each libspng context is owned by a unique_ptr that frees it through ContextFree,
 * and every nonzero libspng result becomes an error naming the step.
 */
#include "util/PngCoding.h"

#include <spng.h>

#include "util/OutputFile.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace pak {

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The room any one chunk may take: a hostile length must not make the decoder reserve more.
constexpr size_t kMaxChunkBytes = 64 * 1024 * 1024;

// The one form of libspng's failures: what was being done, then the library's reason.
void check(int result, const FaultPlace& where, std::string_view doing) {
    if (result != 0) {
        throw damaged(where, std::string(doing) + ": " + spng_strerror(result));
    }
}

// Divides instead of multiplying, so no product overflows; the remainder test is needed too: for
// width 2, height 3 and 4 bytes per pixel, 26 bytes still divide to 3 but leave 2 over, while only
// 24 pass.
void checkSize(std::string_view what, int width, int height, size_t bytesPerPixel, size_t bytes) {
    if (width <= 0 || height <= 0 ||
        bytes / bytesPerPixel / static_cast<size_t>(width) != static_cast<size_t>(height) ||
        bytes % (bytesPerPixel * static_cast<size_t>(width)) != 0) {
        throw formatLimit("Cannot encode " + std::string(what) +
                          " as PNG: " + std::to_string(bytes) + " bytes do not make a " +
                          std::to_string(width) + " x " + std::to_string(height) + " image");
    }
}

// Encodes the whole image at once into a buffer libspng keeps, then copies it out.
std::string encode(std::string_view what, int width, int height, uint8_t colourType,
                   const spng_plte* palette, std::span<const uint8_t> pixels) {
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        throw formatLimit("Cannot encode " + std::string(what) + " as PNG: out of memory");
    }
    auto step = [what](int result, const char* name) {
        check(result, {}, "Cannot encode " + std::string(what) + " as PNG (" + name + ")");
    };
    step(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "output");
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = colourType;
    step(spng_set_ihdr(context.get(), &header), "header");
    if (palette != nullptr) {
        // A copy is handed over because spng_set_plte takes a pointer that is not const.
        spng_plte copy = *palette;
        step(spng_set_plte(context.get(), &copy), "palette");
    }
    step(spng_encode_image(context.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                           SPNG_ENCODE_FINALIZE),
         "image");
    size_t length = 0;
    int error = 0;
    // libspng hands ownership of the buffer to the caller, so it is freed with std::free however
    // the function ends.
    std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(context.get(), &length, &error), &std::free);
    // The error is checked only after the buffer is owned, so it is released even when the step
    // throws.
    step(error, "buffer");
    return std::string(static_cast<const char*>(buffer.get()), length);
}

// Hands the encoder's bytes to the file.
int writeToFile(spng_ctx*, void* user, void* bytes, size_t length) {
    static_cast<OutputFile*>(user)->write({static_cast<const char*>(bytes), length});
    return 0;
}

// Rows of 1, 2 or 4-bit indices unpacked to one byte each.
void unpackIndices(const std::vector<uint8_t>& packed, int width, int height, int depth,
                   std::vector<uint8_t>& indices) {
    // Rows are padded to whole bytes, with the first pixel in the highest bits: for width 5 and
    // depth 2, 10 bits round up to 2 bytes, perByte is 4, mask 3, and x = 0 and x = 3 shift by 6
    // and 0.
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

std::string encodeIndexedPng(std::string_view what, int width, int height,
                             std::span<const uint8_t> pixels,
                             std::span<const uint8_t, 768> palette) {
    checkSize(what, width, height, 1, pixels.size());
    // All 256 colours are written, each fully opaque.
    spng_plte colours{};
    colours.n_entries = 256;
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

bool looksLikePng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

PngImage decodePng(const FaultPlace& where, std::span<const uint8_t> png) {
    if (!looksLikePng(png)) {
        throw damaged(where, "not a PNG image (only PNG textures can be packed)");
    }
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) {
        throw damaged(where, "no memory for the PNG decoder");
    }
    spng_ctx* ctx = context.get();
    // The limits are set before the header is read, so oversized sides or chunks are refused while
    // parsing.
    check(spng_set_image_limits(ctx, kMaxTextureSide, kMaxTextureSide), where, "limits");
    check(spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkBytes), where, "limits");
    check(spng_set_png_buffer(ctx, png.data(), png.size()), where, "reading the PNG");
    spng_ihdr header{};
    check(spng_get_ihdr(ctx, &header), where, "reading the PNG header");
    // Multiplied in 64 bits so that two 32-bit sides cannot overflow.
    const uint64_t pixels = uint64_t{header.width} * header.height;
    if (pixels > kMaxModelImagePixels) {
        throw damaged(where, "the image is " + std::to_string(header.width) + " x " +
                                 std::to_string(header.height) + " pixels, more than the " +
                                 std::to_string(kMaxModelImagePixels) + " a texture may have");
    }
    PngImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        check(spng_get_plte(ctx, &plte), where, "reading the palette");
        size_t size = 0;
        // SPNG_FMT_PNG keeps the file's own layout: indices packed at its bit depth, unpacked
        // below when less than 8.
        check(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size), where, "decoding");
        std::vector<uint8_t> packed(size);
        check(spng_decode_image(ctx, packed.data(), size, SPNG_FMT_PNG, 0), where, "decoding");
        if (header.bit_depth == 8) {
            image.indices = std::move(packed);
        } else {
            unpackIndices(packed, image.width, image.height, header.bit_depth, image.indices);
        }
        // A palette may hold fewer than 256 colours, so each index is checked against its real
        // length.
        for (uint8_t index : image.indices) {
            if (index >= plte.n_entries) {
                throw damaged(where, "a pixel names colour " + std::to_string(index) +
                                         " of a palette of " + std::to_string(plte.n_entries));
            }
        }
        image.paletted = true;
        // The palette becomes RGB triples, 3 bytes per entry, without alpha.
        for (uint32_t i = 0; i < plte.n_entries; ++i) {
            image.palette.insert(image.palette.end(), {plte.entries[i].red, plte.entries[i].green,
                                                       plte.entries[i].blue});
        }
        return image;
    }
    size_t size = 0;
    // Every other colour type is converted to 8-bit RGBA; SPNG_DECODE_TRNS applies any
    // transparency chunk to the alpha.
    check(spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size), where, "decoding");
    image.rgba.resize(size);
    check(spng_decode_image(ctx, image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), where,
          "decoding");
    return image;
}

// Holds the libspng state behind the header's pointer, so the header needs no libspng include.
struct RgbaPngRows::Encoder {
    std::unique_ptr<spng_ctx, ContextFree> context;
    std::string what;
    size_t rowBytes = 0;
    int rowsLeft = 0;

    void step(int result, const char* name) const {
        // The last row's encoding ends the image: libspng tells it so.
        if (result != 0 && result != SPNG_EOI) {
            check(result, {}, "Cannot encode " + what + " as PNG (" + name + ")");
        }
    }
};

RgbaPngRows::RgbaPngRows(OutputFile& file, std::string_view what, int width, int height)
    : encoder_(std::make_unique<Encoder>()) {
    // The byte count is built from the sides themselves, so the check rejects only sides that are
    // not positive; clamping at 0 keeps a negative side from wrapping in size_t before that.
    checkSize(
        what, width, height, 4,
        4 * static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    encoder_->context.reset(spng_ctx_new(SPNG_CTX_ENCODER));
    encoder_->what = what;
    encoder_->rowBytes = 4 * static_cast<size_t>(width);
    encoder_->rowsLeft = height;
    if (!encoder_->context) {
        throw formatLimit("Cannot encode " + std::string(what) + " as PNG: out of memory");
    }
    spng_ctx* context = encoder_->context.get();
    // The encoder writes straight into `file` through writeToFile, so the file must outlive this
    // object.
    encoder_->step(spng_set_png_stream(context, writeToFile, &file), "output");
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    encoder_->step(spng_set_ihdr(context, &header), "header");
    // Progressive encoding writes the header here and then takes one row per spng_encode_row,
    // finishing the image after the last.
    encoder_->step(spng_encode_image(context, nullptr, 0, SPNG_FMT_PNG,
                                     SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
                   "image");
}

// Defaulted here, where Encoder is complete, so the unique_ptr can destroy it.
RgbaPngRows::~RgbaPngRows() = default;

void RgbaPngRows::writeRow(std::span<const uint8_t> rgba) {
    // Each row must be exactly width * 4 bytes, and no row beyond the height is accepted.
    if (rgba.size() != encoder_->rowBytes || encoder_->rowsLeft <= 0) {
        throw formatLimit("Cannot encode " + encoder_->what + " as PNG: a row of " +
                          std::to_string(rgba.size()) + " bytes does not fit");
    }
    --encoder_->rowsLeft;
    encoder_->step(spng_encode_row(encoder_->context.get(), rgba.data(), rgba.size()), "row");
}

}  // namespace pak
