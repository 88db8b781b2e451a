#pragma once

// PNG images both ways, built and read in memory: the exports encode textures and pictures, the
// packer decodes the textures of a model.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/Errors.h"

namespace pak {

// Both encoders give the PNG ready to be written through an OutputFile or embedded in a
// container. They throw a PakError naming `what` (the texture or picture) when the encoder
// refuses the image, and a format-limit error for sizes that do not match the pixels.

// An 8-bit paletted image: one palette index per pixel, rows from the top, and 256 colours of
// three bytes (red, green, blue).
std::string encodeIndexedPng(std::string_view what, int width, int height,
                             std::span<const uint8_t> pixels,
                             std::span<const uint8_t, 768> palette);

// An 8-bit RGBA image, four bytes per pixel, rows from the top.
std::string encodeRgbaPng(std::string_view what, int width, int height,
                          std::span<const uint8_t> rgba);

class OutputFile;

// An 8-bit RGBA PNG encoded a row at a time into `file`, for a picture too large to be held
// whole: only a row and the compressor's window are in memory. The PNG is complete when the
// last of the `height` rows is written.
class RgbaPngRows {
  public:
    RgbaPngRows(OutputFile& file, std::string_view what, int width, int height);
    ~RgbaPngRows();
    RgbaPngRows(const RgbaPngRows&) = delete;
    RgbaPngRows& operator=(const RgbaPngRows&) = delete;

    // The next row: 4 x width bytes.
    void writeRow(std::span<const uint8_t> rgba);

  private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

// The largest image the decoder takes, in pixels: a texture of the game is far smaller, and a
// hostile header must not make room for more.
inline constexpr uint64_t kMaxModelImagePixels = 4096 * 4096;
// A package stores widths and heights as signed 16-bit values.
inline constexpr int kMaxTextureSide = 32767;

// A decoded image: either the indices and palette of a paletted PNG, kept as they are, or four
// bytes (red, green, blue, alpha) per pixel. Rows from the top.
struct PngImage {
    int width = 0;
    int height = 0;
    bool paletted = false;
    std::vector<uint8_t> indices;  // paletted: one per pixel
    std::vector<uint8_t> palette;  // paletted: three bytes per colour, at most 256 colours
    std::vector<uint8_t> rgba;     // otherwise
};

// Decodes a PNG: a paletted one keeps its indices and palette, any other becomes RGBA. Throws a
// PakError placed at `where` when it is no PNG, is damaged, or is larger than the limits above.
PngImage decodePng(const FaultPlace& where, std::span<const uint8_t> png);

// True when `bytes` begin like a PNG file.
bool looksLikePng(std::span<const uint8_t> bytes);

}  // namespace pak
