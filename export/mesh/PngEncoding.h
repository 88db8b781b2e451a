#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pak {

// PNG images built in memory, ready to be written through an OutputFile or embedded in a
// container. Both throw a PakError naming `what` (the texture or picture) when the encoder
// refuses the image, and a LimitError for sizes that do not match the pixels.

// An 8-bit paletted image: one palette index per pixel, rows from the top, and 256 colours of
// three bytes (red, green, blue).
std::string encodeIndexedPng(std::string_view what, int width, int height,
                             std::span<const uint8_t> pixels,
                             std::span<const uint8_t, 768> palette);

// An 8-bit RGBA image, four bytes per pixel, rows from the top.
std::string encodeRgbaPng(std::string_view what, int width, int height,
                          std::span<const uint8_t> rgba);

}  // namespace pak
