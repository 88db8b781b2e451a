#pragma once

// The textures of a package as images: the texture list walked into entries (name, size and
// where the data lies), and an entry's run-length image data decoded into an 8-bit indexed
// image with its palette, and coded back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/PakLayout.h"
#include "util/Errors.h"

namespace pak {

class PakReader;

// An 8-bit indexed image: width x height palette indices, row-major, top row first, and the
// 256-colour palette (red, green, blue per entry).
struct TextureImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, pak::kPaletteSize> palette{};

    uint8_t index(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // The colour of pixel (x, y) through the palette: red, green, blue.
    std::array<uint8_t, 3> rgb(int x, int y) const {
        size_t entry = 3 * size_t{index(x, y)};
        return {palette[entry], palette[entry + 1], palette[entry + 2]};
    }
};

// Decodes a PCX run-length stream: a byte with the two top bits set is a count (its low six
// bits) for the byte after it, any other byte is one pixel. Runs may cross the end of a row;
// each row holds exactly `width` pixels; bytes after the last pixel are ignored, and so is the
// part of a run beyond it. A size of 0 or less, or data that ends before width x height pixels,
// throws a damaged-package error ("texture HULL.PCX: image data ends after 1200 of 4096 pixels").
// Memory stays bounded by the data: no room is made for more pixels than the data can give.
TextureImage decodeTexture(std::string name, int32_t width, int32_t height,
                           std::string_view runLengthData,
                           const std::array<uint8_t, pak::kPaletteSize>& palette);

// The inverse: row by row, a run of 2 to 63 equal pixels (or one pixel of 192 or more) as a count
// byte 0xC0 | n and the pixel, any other pixel as itself; then the byte 0x0C that announces the
// palette. Runs never cross the end of a row.
std::string runLengthCoded(const std::vector<uint8_t>& indices, int width, int height);

// One entry of the package's texture list, as walked (its bounds checked, nothing decoded).
struct TextureListEntry {
    int number = 0;           // 1-based, in list order
    int64_t entryOffset = 0;  // where its 28-byte fixed part starts
    std::string name;         // the name field cut at its first NUL
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageSize = 0;      // bytes of run-length data
    int64_t dataOffset = 0;     // the run-length data
    int64_t paletteOffset = 0;  // the 768-byte palette behind it
};

// The package's texture list. Looking a texture up by name is what the consumers of an object's
// texture slots do.
class TextureList {
  public:
    // Walks the list at `listOffset` (PakHeader::textureListOffset): the count, then each entry,
    // every bound checked (its fixed part, then its data and palette) before the entry is kept.
    // A fault throws a PakError naming the file, the texture and the offset. Room grows entry by
    // entry, never from the stored count.
    static TextureList read(PakReader& pak, int64_t listOffset);

    const std::vector<TextureListEntry>& entries() const { return entries_; }
    // The first entry named `name` (exactly, as cut at NUL); nullptr when there is none.
    const TextureListEntry* find(std::string_view name) const;
    // The same, letters compared without case (texture slots and list names are written by
    // hand in some packages).
    const TextureListEntry* findIgnoringCase(std::string_view name) const;

  private:
    std::vector<TextureListEntry> entries_;
};

// Reads and decodes the texture of `entry` (as TextureList::read gave it). The data and palette
// are checked against the package again, so an entry of another package or a file that shrank
// throws a PakError rather than reading zeros.
TextureImage readTexture(PakReader& pak, const TextureListEntry& entry);

}  // namespace pak
