/*
 * Turns an RGB(A) ModelImage into palette indices, either against an existing texture's palette or
 * against a new 256-colour palette from ImageMagick's quantizer. Both paths use NearestColour,
 * which caches the index found for each distinct colour. Both report to TextureProgress: one
 * rowDone at each row start after the first, then passDone and a final check. While quantizing,
 * QuantizerMonitor bridges ImageMagick's C progress callback to TextureProgress, holding a stop
 * raised there until the quantizer returns.
 */
#include "pack/TextureCoding.h"

#include <Magick++.h>
#include <magick/monitor.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "util/Errors.h"

namespace pak {

namespace {

// Packs an RGB triple into 24 bits as the cache key, e.g. (0x12, 0x34, 0x56) gives 0x123456.
uint32_t colourKey(const uint8_t* rgb) {
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// The nearest palette entry to a colour, by squared distance; the first of equals.
class NearestColour {
  public:
    explicit NearestColour(const uint8_t* palette, size_t colours)
        : palette_(palette), colours_(colours) {}

    // A colour seen before returns its cached index without a scan. The strict < keeps the lowest
    // index among equal distances. With zero colours the loop never runs and the answer stays 0.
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

// ImageMagick's progress monitor for one quantizing: each row it classifies or assigns advances
// `progress`, and every call (its colour reduction's steps too) checks for a stop. The quantizer
// may call from its worker threads: only the thread that began it touches the display; the
// others stop once that one has seen the stop.
class QuantizerMonitor {
  public:
    // Must be built on the thread that calls quantize, because that thread becomes the owner whose
    // callbacks update the display.
    explicit QuantizerMonitor(TextureProgress& progress)
        : progress_(progress), owner_(std::this_thread::get_id()) {}

    static MagickCore::MagickBooleanType call(const char* tag, const MagickCore::MagickOffsetType,
                                              const MagickCore::MagickSizeType, void* data) {
        auto& monitor = *static_cast<QuantizerMonitor*>(data);
        return monitor.proceed(tag) ? MagickCore::MagickTrue : MagickCore::MagickFalse;
    }

    // Throws what stopped the quantizer, if anything did; else ends the quantizer's passes.
    void finish() {
        if (stop_) {
            std::rethrow_exception(stop_);
        }
        if (!assigning_) {
            progress_.passDone();  // classifying, when no row of assigning came through here
        }
        progress_.passDone();
    }

  private:
    bool proceed(const char* tag) {
        if (std::this_thread::get_id() != owner_) {
            return !stopped_.load(std::memory_order_relaxed);
        }
        if (stop_) {
            return false;
        }
        const std::string_view step(tag == nullptr ? "" : tag);
        // The first Assign step on the owner ends classifying, so that pass is closed once here;
        // finish closes it instead when no Assign row reached the owner.
        if (step.starts_with("Assign") && !assigning_) {
            assigning_ = true;
            progress_.passDone();
        }
        try {
            if (step.starts_with("Classify") || step.starts_with("Assign")) {
                progress_.rowDone();
            } else {
                progress_.check();
            }
        } catch (...) {
            stop_ = std::current_exception();
            stopped_.store(true, std::memory_order_relaxed);
            return false;
        }
        return true;
    }

    TextureProgress& progress_;
    const std::thread::id owner_;
    bool assigning_ = false;
    std::exception_ptr stop_;
    std::atomic<bool> stopped_{false};
};

// Clamps to 0..1, then rounds to the nearest byte; for example, 0.5 gives lround(127.5) = 128.
uint8_t toByte(double fraction) {
    return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

}  // namespace

std::vector<uint8_t> nearestIndices(const ModelImage& image, const TextureImage& original,
                                    TextureProgress& progress) {
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // Keeping an original pixel's index needs the two pixel grids to line up, so it applies only
    // when both sizes match.
    const bool sameSize = image.width == original.width && image.height == original.height;
    NearestColour nearest(original.palette.data(), 256);
    std::vector<uint8_t> indices(pixels);
    const size_t width = static_cast<size_t>(image.width);
    for (size_t i = 0; i < pixels; ++i) {
        // rowDone fires at each row start after the first, so an image of height h reports h - 1
        // rows before passDone.
        if (i % width == 0 && i > 0) {
            progress.rowDone();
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
    progress.passDone();
    progress.check();
    return indices;
}

std::vector<uint8_t> quantizedIndices(const ModelImage& image, Palette& palette,
                                      TextureProgress& progress) {
    // ImageMagick is initialized once per process, whichever thread quantizes first.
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
    progress.check();
    try {
        Magick::Image quantized(width, height, "RGB", Magick::CharPixel, rgb.data());
        // Swapping with an empty vector releases the RGB copy while the quantizer runs; the image
        // holds its own pixels.
        std::vector<uint8_t>().swap(rgb);
        quantized.quantizeColors(256);
        quantized.quantizeDither(false);
        QuantizerMonitor monitor(progress);
        MagickCore::SetImageProgressMonitor(quantized.image(), QuantizerMonitor::call, &monitor);
        try {
            quantized.quantize();
        } catch (const Magick::Exception&) {
            // With a stop stored, finish throws it in place of ImageMagick's exception; without
            // one, it closes the passes and the Magick exception is rethrown.
            monitor.finish();  // a stop made the quantizer give up: the stop is the reason
            throw;
        }
        // Detached before the monitor leaves scope, so later ImageMagick calls on this image do
        // not reach it.
        MagickCore::SetImageProgressMonitor(quantized.image(), nullptr, nullptr);
        monitor.finish();
        colours = std::min<size_t>(quantized.colorMapSize(), 256);
        for (size_t i = 0; i < colours; ++i) {
            const Magick::Color colour = quantized.colorMap(i);
            palette[3 * i] = toByte(Magick::Color::scaleQuantumToDouble(colour.redQuantum()));
            palette[3 * i + 1] = toByte(Magick::Color::scaleQuantumToDouble(colour.greenQuantum()));
            palette[3 * i + 2] = toByte(Magick::Color::scaleQuantumToDouble(colour.blueQuantum()));
        }
        // The quantized pixels are read back as RGB and matched to the built palette by nearest
        // colour below.
        quantized.write(0, 0, width, height, "RGB", Magick::CharPixel, quantizedRgb.data());
    } catch (const Magick::Exception& error) {
        throw damaged(image.name + ": the image cannot be reduced to 256 colours: " + error.what());
    }
    // An empty colormap leaves no colour to map pixels to, so it is reported as a format limit.
    if (colours == 0) {
        throw formatLimit(image.name + ": the image cannot be reduced to 256 colours");
    }
    progress.check();
    NearestColour nearest(palette.data(), colours);
    std::vector<uint8_t> indices(width * height);
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % width == 0 && i > 0) {
            progress.rowDone();
        }
        indices[i] = nearest(quantizedRgb.data() + 3 * i);
    }
    progress.passDone();
    progress.check();
    return indices;
}

}  // namespace pak
