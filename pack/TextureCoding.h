#pragma once

// The ways a model's image becomes palette indices (model/TextureImage codes them).

#include <array>
#include <cstdint>
#include <vector>

#include "model/PakLayout.h"
#include "model/TextureImage.h"
#include "pack/ModelScene.h"

namespace pak {

using Palette = std::array<uint8_t, pak::kPaletteSize>;

// The pixels of an RGB(A) image as indices of `original`'s palette: a pixel that shows the
// colour the original pixel at its place shows keeps that pixel's index, any other takes the
// nearest colour of the palette (alpha is not looked at).
std::vector<uint8_t> nearestIndices(const ModelImage& image, const TextureImage& original);

// A 256-colour palette for an RGB(A) image, from ImageMagick's quantizer without dithering, and
// its pixels as indices of it.
std::vector<uint8_t> quantizedIndices(const ModelImage& image, Palette& palette);

}  // namespace pak
