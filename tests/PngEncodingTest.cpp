/*
 * Checks the PNG encoder against libspng as an independent decoder. A paletted image must decode
 * to each index's palette colour with full alpha, an RGBA image must come back byte for byte, and
 * sizes that disagree with the pixel count must throw LimitError.
 */
#include "export/mesh/PngEncoding.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <array>
#include <memory>
#include <vector>

#include "util/Errors.h"

namespace pak {

namespace {

// The image as 8-bit RGBA, decoded by the PNG library.
std::vector<uint8_t> decodeRgba(const std::string& png, uint32_t& width, uint32_t& height) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(spng_ctx_new(0), &spng_ctx_free);
    EXPECT_EQ(spng_set_png_buffer(context.get(), png.data(), png.size()), 0);
    spng_ihdr header{};
    EXPECT_EQ(spng_get_ihdr(context.get(), &header), 0);
    width = header.width;
    height = header.height;
    size_t size = 0;
    // Asks for the size once converted to RGBA8, so the library expands a paletted file and both
    // encodings are compared in the same four-byte form.
    EXPECT_EQ(spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size), 0);
    std::vector<uint8_t> rgba(size);
    EXPECT_EQ(spng_decode_image(context.get(), rgba.data(), size, SPNG_FMT_RGBA8, 0), 0);
    return rgba;
}

TEST(PngEncoding, PalettedPixelsDecodeToTheirPaletteColours) {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<uint8_t>(i * 7);
    }
    const std::vector<uint8_t> pixels = {0, 1, 2, 200, 255, 17};  // 3 x 2, odd width
    std::string png = encodeIndexedPng("TEST.PCX", 3, 2, pixels, palette);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    // In a PNG the colour type sits at byte 25: it follows the 8-byte signature, IHDR's length and
    // type, then width, height and bit depth. A value of 3 means indexed.
    EXPECT_EQ(static_cast<uint8_t>(png[25]), 3) << "colour type: paletted";

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba = decodeRgba(png, width, height);
    ASSERT_EQ(width, 3u);
    ASSERT_EQ(height, 2u);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // For pixel 3, index 200 must give palette bytes 600 to 602, that is 200, 55 and 1400 mod
        // 256 = 120.
        EXPECT_EQ(rgba[4 * i], palette[3 * pixels[i]]) << i;
        EXPECT_EQ(rgba[4 * i + 1], palette[3 * pixels[i] + 1]) << i;
        EXPECT_EQ(rgba[4 * i + 2], palette[3 * pixels[i] + 2]) << i;
        EXPECT_EQ(rgba[4 * i + 3], 255) << i;
    }
}

TEST(PngEncoding, RgbaPixelsComeBackUnchanged) {
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 250, 251, 252, 253, 9, 8, 7, 0, 0, 0, 0, 255};
    uint32_t width = 0, height = 0;
    EXPECT_EQ(decodeRgba(encodeRgbaPng("picture", 2, 2, rgba), width, height), rgba);
    EXPECT_EQ(width, 2u);
}

TEST(PngEncoding, RefusesSizesThatDoNotMatchThePixels) {
    const std::array<uint8_t, 768> palette{};
    const std::vector<uint8_t> six(6);
    // Four by two needs eight indices and zero width needs none, but six are given; one by two
    // RGBA needs eight bytes.
    EXPECT_THROW(encodeIndexedPng("A", 4, 2, six, palette), LimitError);
    EXPECT_THROW(encodeIndexedPng("A", 0, 6, six, palette), LimitError);
    EXPECT_THROW(encodeRgbaPng("A", 1, 2, six), LimitError);
}

}  // namespace

}  // namespace pak
