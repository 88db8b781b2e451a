#pragma once

// Texture pixels as a package stores them, and the ways a model's image becomes palette
// indices.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PakLayout.h"
#include "model/TextureImage.h"
#include "pack/ModelScene.h"

namespace pak {

using Palette = std::array<uint8_t, pak::kPaletteSize>;

// The run-length coding of the package's textures: row by row, a run of 2 to 63 equal pixels
// (or one pixel of 192 or more) as a count byte 0xC0 | n and the pixel, any other pixel as
// itself; then the byte 0x0C that announces the palette.
std::string runLengthCoded(const std::vector<uint8_t>& indices, int width, int height);

// The pixels of an RGB(A) image as indices of `original`'s palette: a pixel that shows the
// colour the original pixel at its place shows keeps that pixel's index, any other takes the
// nearest colour of the palette (alpha is not looked at).
std::vector<uint8_t> nearestIndices(const ModelImage& image, const TextureImage& original);

// A 256-colour palette for an RGB(A) image, from ImageMagick's quantizer without dithering, and
// its pixels as indices of it.
std::vector<uint8_t> quantizedIndices(const ModelImage& image, Palette& palette);

}  // namespace pak
