/*
 * Generates the RGBA pixels of a size × size image row by row and writes them PNG-encoded,
 * throwing when the stream cannot be flushed.
 */
#include "tests/support/LargeTexture.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "util/PngCoding.h"

namespace pak {

void writeLargeTexturePng(const std::filesystem::path& png, int size) {
    std::vector<uint8_t> rgba;
    rgba.reserve(4 * static_cast<size_t>(size) * static_cast<size_t>(size));
    uint32_t noise = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A 32-bit linear congruential step from a fixed start, so every run writes the same
            // image; only its top four bits are used.
            noise = noise * 1103515245u + 12345u;
            const int jitter = static_cast<int>(noise >> 28);  // 0 to 15
            rgba.push_back(static_cast<uint8_t>(x * 239 / size + jitter));
            rgba.push_back(static_cast<uint8_t>(y * 239 / size + (jitter >> 1)));
            // No channel wraps: red peaks at 238 + 15 = 253, green at 238 + 7 = 245, blue at 237 +
            // 7 = 244.
            rgba.push_back(static_cast<uint8_t>((x + y) * 119 / size + 7));
            rgba.push_back(255);
        }
    }
    std::ofstream out(png, std::ios::binary | std::ios::trunc);
    out << encodeRgbaPng(png.filename().string(), size, size, rgba);
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + png.string());
    }
}

}  // namespace pak
