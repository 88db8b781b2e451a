#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pak {

// An 8-bit RGBA picture, four bytes per pixel, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    size_t offsetOf(int x, int y) const {
        return 4 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    }
    std::array<uint8_t, 4> pixel(int x, int y) const {
        const size_t at = offsetOf(x, y);
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

}  // namespace pak
