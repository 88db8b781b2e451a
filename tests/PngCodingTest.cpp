#include "util/PngCoding.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

std::span<const uint8_t> bytesOf(const std::string& png) {
    return {reinterpret_cast<const uint8_t*>(png.data()), png.size()};
}

// Encoded and decoded again, images of odd sizes come back as they were: a paletted one with its
// indices and all 256 colours of its palette, an RGBA one with every byte, alpha included.
TEST(PngCoding, ImagesComeBackAsTheyWent) {
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<uint8_t>(i * 7);
    }
    struct Case {
        int width, height;
        bool paletted;
    };
    const Case cases[] = {{1, 1, true},  {3, 2, true},  {17, 5, true},
                          {1, 1, false}, {3, 2, false}, {7, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.paletted ? " paletted" : " RGBA"));
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height) * (c.paletted ? 1 : 4));
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>(i * 37 + 200);  // values across 0 to 255
        }
        const std::string png = c.paletted
                                    ? encodeIndexedPng("T", c.width, c.height, pixels, palette)
                                    : encodeRgbaPng("T", c.width, c.height, pixels);
        ASSERT_TRUE(looksLikePng(bytesOf(png)));
        const PngImage image = decodePng({}, bytesOf(png));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.paletted, c.paletted);
        if (c.paletted) {
            EXPECT_EQ(image.indices, pixels);
            EXPECT_EQ(image.palette, std::vector<uint8_t>(palette.begin(), palette.end()));
        } else {
            EXPECT_EQ(image.rgba, pixels);
        }
    }
}

// Written a row at a time into a file, an RGBA image decodes to every byte it was given; a row
// of the wrong length, or one too many, is refused.
TEST(PngCoding, AnImageWrittenRowByRowComesBackAsItWent) {
    TempDir dir;
    const int width = 300, height = 70;
    std::vector<uint8_t> pixels(4 * static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37 + i / 1200);
    }
    OutputFile file(dir.path() / "rows.png", OutputFile::Mode::Replace);
    RgbaPngRows rows(file, "rows", width, height);
    const size_t rowBytes = 4 * static_cast<size_t>(width);
    EXPECT_PAK_ERROR(rows.writeRow({pixels.data(), rowBytes - 4}), ErrorKind::FormatLimit);
    for (int y = 0; y < height; ++y) {
        rows.writeRow({pixels.data() + y * rowBytes, rowBytes});
    }
    EXPECT_PAK_ERROR(rows.writeRow({pixels.data(), rowBytes}), ErrorKind::FormatLimit);
    ASSERT_TRUE(file.close());
    const std::string png = readFileBytes(dir.path() / "rows.png");
    const PngImage image = decodePng({}, bytesOf(png));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.rgba, pixels);
}

TEST(PngCoding, RefusesSizesThatDoNotMatchThePixels) {
    const std::array<uint8_t, 768> palette{};
    const std::vector<uint8_t> six(6);
    EXPECT_PAK_ERROR(encodeIndexedPng("A", 4, 2, six, palette), ErrorKind::FormatLimit);
    EXPECT_PAK_ERROR(encodeIndexedPng("A", 0, 6, six, palette), ErrorKind::FormatLimit);
    EXPECT_PAK_ERROR(encodeRgbaPng("A", 1, 2, six), ErrorKind::FormatLimit);
}

}  // namespace

}  // namespace pak
