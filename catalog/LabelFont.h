#pragma once

// Text drawn into an RGBA picture with a small built-in font, for the labels of the contact
// sheet: no font files, the same pixels on every machine.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pak {

inline constexpr int kGlyphWidth = 7;
inline constexpr int kGlyphHeight = 13;

// Draws `text` (UTF-8; a character beyond ASCII or a control character shows as "?") with its
// top left at (left, top) of the width x height picture `rgba`, in `colour`, as far as
// `maxWidth` pixels take it. Gives the width drawn.
int drawLabel(std::span<uint8_t> rgba, int width, int height, int left, int top,
              std::string_view text, int maxWidth, std::array<uint8_t, 4> colour);

}  // namespace pak
