#pragma once

// The ways a model's image becomes palette indices (model/TextureImage codes them).

#include <array>
#include <cstdint>
#include <vector>

#include "model/PakLayout.h"
#include "model/TextureImage.h"
#include "pack/ModelScene.h"
#include "pack/TextureProgress.h"

namespace pak {

using Palette = std::array<uint8_t, pak::kPaletteSize>;

// The pixels of an RGB(A) image as indices of `original`'s palette: a pixel that shows the
// colour the original pixel at its place shows keeps that pixel's index, any other takes the
// nearest colour of the palette (alpha is not looked at). One pass of `progress`.
std::vector<uint8_t> nearestIndices(const ModelImage& image, const TextureImage& original,
                                    TextureProgress& progress);

// A 256-colour palette for an RGB(A) image, from ImageMagick's quantizer without dithering, and
// its pixels as indices of it. Three passes of `progress` (the quantizer's two, then the
// indices); a stop is also answered while the quantizer reduces its colours.
inline constexpr int kQuantizingPasses = 3;
std::vector<uint8_t> quantizedIndices(const ModelImage& image, Palette& palette,
                                      TextureProgress& progress);

}  // namespace pak
