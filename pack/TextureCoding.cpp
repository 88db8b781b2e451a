#include "pack/TextureCoding.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "util/Cancellation.h"
#include "util/Errors.h"

namespace pak {

namespace {

uint32_t colourKey(const uint8_t* rgb) {
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// The nearest palette entry to a colour, by squared distance; the first of equals.
class NearestColour {
  public:
    explicit NearestColour(const uint8_t* palette, size_t colours)
        : palette_(palette), colours_(colours) {}

    uint8_t operator()(const uint8_t* rgb) {
        auto [found, isNew] = cache_.emplace(colourKey(rgb), 0);
        if (isNew) {
            int best = INT32_MAX;
            for (size_t i = 0; i < colours_; ++i) {
                const uint8_t* entry = palette_ + 3 * i;
                const int dr = entry[0] - rgb[0], dg = entry[1] - rgb[1], db = entry[2] - rgb[2];
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < best) {
                    best = distance;
                    found->second = static_cast<uint8_t>(i);
                }
            }
        }
        return found->second;
    }

  private:
    const uint8_t* palette_;
    size_t colours_;
    std::unordered_map<uint32_t, uint8_t> cache_;
};

uint8_t toByte(double fraction) {
    return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

}  // namespace

std::vector<uint8_t> nearestIndices(const ModelImage& image, const TextureImage& original) {
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const bool sameSize = image.width == original.width && image.height == original.height;
    NearestColour nearest(original.palette.data(), 256);
    std::vector<uint8_t> indices(pixels);
    const size_t width = static_cast<size_t>(image.width);
    for (size_t i = 0; i < pixels; ++i) {
        if (i % width == 0) {
            throwIfCancelled();  // a large image takes seconds; a stop is answered row by row
        }
        const uint8_t* rgb = image.rgba.data() + 4 * i;
        if (sameSize) {
            const uint8_t was = original.pixels[i];
            const uint8_t* shown = original.palette.data() + 3 * size_t{was};
            if (shown[0] == rgb[0] && shown[1] == rgb[1] && shown[2] == rgb[2]) {
                indices[i] = was;
                continue;
            }
        }
        indices[i] = nearest(rgb);
    }
    return indices;
}

std::vector<uint8_t> quantizedIndices(const ModelImage& image, Palette& palette) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { Magick::InitializeMagick(nullptr); });
    const size_t width = static_cast<size_t>(image.width),
                 height = static_cast<size_t>(image.height);
    std::vector<uint8_t> rgb(3 * width * height);
    for (size_t i = 0; i < width * height; ++i) {
        std::copy_n(image.rgba.data() + 4 * i, 3, rgb.data() + 3 * i);
    }
    palette.fill(0);
    size_t colours = 0;
    std::vector<uint8_t> quantizedRgb(rgb.size());
    try {
        Magick::Image quantized(width, height, "RGB", Magick::CharPixel, rgb.data());
        quantized.quantizeColors(256);
        quantized.quantizeDither(false);
        quantized.quantize();
        colours = std::min<size_t>(quantized.colorMapSize(), 256);
        for (size_t i = 0; i < colours; ++i) {
            const Magick::Color colour = quantized.colorMap(i);
            palette[3 * i] = toByte(Magick::Color::scaleQuantumToDouble(colour.redQuantum()));
            palette[3 * i + 1] = toByte(Magick::Color::scaleQuantumToDouble(colour.greenQuantum()));
            palette[3 * i + 2] = toByte(Magick::Color::scaleQuantumToDouble(colour.blueQuantum()));
        }
        quantized.write(0, 0, width, height, "RGB", Magick::CharPixel, quantizedRgb.data());
    } catch (const Magick::Exception& error) {
        throw damaged(image.name + ": the image cannot be reduced to 256 colours: " + error.what());
    }
    if (colours == 0) {
        throw formatLimit(image.name + ": the image cannot be reduced to 256 colours");
    }
    throwIfCancelled();
    NearestColour nearest(palette.data(), colours);
    std::vector<uint8_t> indices(width * height);
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % width == 0) {
            throwIfCancelled();
        }
        indices[i] = nearest(quantizedRgb.data() + 3 * i);
    }
    return indices;
}

}  // namespace pak
