/*
 * Turns the package's texture list into entries, turns an entry's run-length bytes into an indexed
 * image, and codes images back into the same run-length form. TextureList::read walks the list
 * once and checks every bound before it keeps an entry. readTexture then reads one entry's data
 * and palette and hands them to decode, which decodeTexture also uses for data that comes from
 * outside a package. decode counts the pixels the data can give before it makes any room, so its
 * writing loop never has to check where the data ends.
 */
#include "model/TextureImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/PackageBounds.h"
#include "model/PakReader.h"

namespace pak {

namespace {

constexpr uint8_t kCountMark = 0xC0;
constexpr uint8_t kCountBits = 0x3F;

// A byte whose two top bits are both set, 0xC0 to 0xFF, is a count; 0x80 or 0x40 alone is an
// ordinary pixel.
bool isCount(uint8_t byte) {
    return (byte & kCountMark) == kCountMark;
}

// The pixels `data` can give, counted without storing them, up to `wanted`.
int64_t pixelsIn(std::string_view data, int64_t wanted) {
    int64_t pixels = 0;
    // Walks the bytes exactly as decode does, so the total equals what decode would write; it
    // stops once `wanted` is reached, so trailing bytes are never looked at. A count byte whose
    // low bits are 0 (0xC0) adds no pixel but still uses up the byte after it.
    for (size_t i = 0; i < data.size() && pixels < wanted; ++i) {
        auto byte = static_cast<uint8_t>(data[i]);
        if (isCount(byte)) {
            if (i + 1 >= data.size()) {
                break;  // a count with no byte to repeat gives nothing
            }
            pixels += byte & kCountBits;
            ++i;
        } else {
            ++pixels;
        }
    }
    // A last run can push the sum past `wanted`: with 100 wanted, 60 counted and a run of 63, the
    // sum is 123 and 100 is returned; decode cuts that run the same way.
    return std::min(pixels, wanted);
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Decodes `runLengthData`, or throws a damaged-package error placed at `place` when it cannot give
// a width x height image.
TextureImage decode(std::string name, int32_t width, int32_t height, std::string_view runLengthData,
                    const std::array<uint8_t, pak::kPaletteSize>& palette,
                    const FaultPlace& place) {
    if (width <= 0 || height <= 0) {
        throw damaged(place, "size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " has no pixels");
    }
    // Widened before multiplying, because two sizes above 46340 would overflow a 32-bit product.
    const int64_t wanted = int64_t{width} * height;
    // Counting first bounds the memory: a header that claims more than the data holds costs
    // nothing but the count.
    const int64_t available = pixelsIn(runLengthData, wanted);
    if (available < wanted) {
        throw damaged(place, "image data ends after " + std::to_string(available) + " of " +
                                 std::to_string(wanted) + " pixels");
    }
    TextureImage image;
    image.name = std::move(name);
    image.width = width;
    image.height = height;
    image.palette = palette;
    image.pixels.resize(static_cast<size_t>(wanted));
    uint8_t* out = image.pixels.data();
    uint8_t* const end = out + wanted;
    // Because available reached wanted, every byte read here, including the byte after each count,
    // lies inside the data; the loop ends on the same byte where pixelsIn stopped.
    for (size_t i = 0; out < end; ++i) {
        auto byte = static_cast<uint8_t>(runLengthData[i]);
        if (isCount(byte)) {
            // Clamped so that a run crossing the last pixel fills only up to it and drops the
            // rest.
            auto run = std::min<ptrdiff_t>(byte & kCountBits, end - out);
            std::memset(out, static_cast<uint8_t>(runLengthData[++i]), static_cast<size_t>(run));
            out += run;
        } else {
            *out++ = byte;
        }
    }
    return image;
}

}  // namespace

TextureImage decodeTexture(std::string name, int32_t width, int32_t height,
                           std::string_view runLengthData,
                           const std::array<uint8_t, pak::kPaletteSize>& palette) {
    // There is no file and no offset here, because the data did not come from a package, so only
    // the texture's name places a fault.
    const FaultPlace place{"", "texture " + name, {}};
    return decode(std::move(name), width, height, runLengthData, palette, place);
}

std::string runLengthCoded(const std::vector<uint8_t>& indices, int width, int height) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width;) {
            int run = 1;
            // A run stops at the row's end, at the first different pixel, or at 63, the most that
            // six count bits can hold. For example, the row 5 5 5 200 codes as C3 05 C1 C8: 200
            // needs a count of one, because on its own it would read as a count byte.
            while (x + run < width && row[x + run] == row[x] && run < kCountBits) {
                ++run;
            }
            if (run > 1 || isCount(row[x])) {
                data.push_back(static_cast<char>(kCountMark | run));
            }
            data.push_back(static_cast<char>(row[x]));
            x += run;
        }
    }
    data.push_back('\x0C');
    return data;
}

TextureList TextureList::read(PakReader& pak, int64_t listOffset) {
    TextureList list;
    requireInPackage(pak, listOffset, 4, "the texture count at textureListOffset");
    pak.setPosition(listOffset);
    const int32_t storedCount = pak.readInt32();
    int64_t at = listOffset + 4;
    // A stored count of 0 or less gives an empty list. Each entry starts right after the previous
    // entry's palette.
    for (int32_t number = 1; number <= storedCount; ++number) {
        requireInPackage(pak, at, pak::kTextureEntryHeaderSize, [&] {
            return "texture " + std::to_string(number) + " of " + std::to_string(storedCount);
        });
        pak.setPosition(at);
        const TextureEntry fixed = readTextureEntry(pak);
        TextureListEntry entry;
        entry.number = number;
        entry.entryOffset = at;
        entry.name = std::string(cutAtNul(fixed.nameField));
        entry.width = fixed.width;
        entry.height = fixed.height;
        entry.imageSize = fixed.imageSize;
        entry.dataOffset = at + pak::kTextureEntryHeaderSize;
        // Checked before the size is added to any offset, because a negative size would point the
        // palette back into the entry's own header.
        if (fixed.imageSize < 0) {
            throw damaged(FaultPlace{pak.path().string(),
                                     "texture " + std::to_string(number) + " of " +
                                         std::to_string(storedCount) + " (" + entry.name + ")",
                                     at},
                          "image size " + std::to_string(fixed.imageSize) + " is negative");
        }
        entry.paletteOffset = entry.dataOffset + fixed.imageSize;
        requireInPackage(pak, entry.dataOffset, int64_t{fixed.imageSize} + pak::kPaletteSize, [&] {
            return "image data and palette of texture " + std::to_string(number) + " of " +
                   std::to_string(storedCount) + " (\"" + entry.name + "\") at offset " +
                   std::to_string(at);
        });
        at = entry.paletteOffset + pak::kPaletteSize;
        list.entries_.push_back(std::move(entry));
    }
    return list;
}

const TextureListEntry* TextureList::find(std::string_view name) const {
    for (const TextureListEntry& entry : entries_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const TextureListEntry* TextureList::findIgnoringCase(std::string_view name) const {
    // An exact match wins even when a case-folded match comes earlier in the list.
    if (const TextureListEntry* exact = find(name)) {
        return exact;
    }
    for (const TextureListEntry& entry : entries_) {
        if (equalIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

TextureImage readTexture(PakReader& pak, const TextureListEntry& entry) {
    const FaultPlace place{pak.path().string(),
                           "texture " + std::to_string(entry.number) + " (\"" + entry.name + "\")",
                           entry.entryOffset};
    if (entry.imageSize < 0) {
        throw damaged(place, "image size " + std::to_string(entry.imageSize) + " is negative");
    }
    requireInPackage(pak, entry.dataOffset, int64_t{entry.imageSize} + pak::kPaletteSize, [&] {
        return "image data and palette of " + place.structure + " at offset " +
               std::to_string(entry.entryOffset);
    });
    pak.setPosition(entry.dataOffset);
    std::string data(static_cast<size_t>(entry.imageSize), '\0');
    pak.readBytes(data.data(), data.size());
    std::array<uint8_t, pak::kPaletteSize> palette{};
    pak.readBytes(reinterpret_cast<char*>(palette.data()), palette.size());
    return decode(entry.name, entry.width, entry.height, data, palette, place);
}

}  // namespace pak
