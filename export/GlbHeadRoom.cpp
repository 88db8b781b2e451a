#include "export/GlbHeadRoom.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Errors.h"

namespace {

constexpr int64_t kSmallestPackage = int64_t{4} << 20;
constexpr int64_t kPackageShare = 64;  // the room may take 1/64 of the package
// Past this many texture slots in all, reading them costs more than the room saves.
constexpr int64_t kMostSlots = int64_t{1} << 20;

// The most JSON text each part of the document takes. A name byte takes at most 6 characters
// (\u00XX), a number at most 10 digits (a float 24 characters), and a field name what the
// writer gives it; the sums, with their commas, are rounded up.
//
// A primitive: an accessor with six floats of bounds (about 250), three without (90 each), four
// buffer views (76 each) and its entry in the mesh (125).
constexpr uint64_t kPerPrimitive = 1024;
// An object: its node, its mesh without primitives, its place in the scene's nodes, its name
// twice (8 bytes).
constexpr uint64_t kPerObject = 256;
// A material: itself (190 with a 12-byte name), its image (134), texture (35) and the image's
// buffer view (76).
constexpr uint64_t kPerMaterial = 512;
// The asset, scene, sampler and buffer, and the names of the arrays.
constexpr uint64_t kFixed = 1024;
// The binary chunk's head and the container's header and JSON chunk head.
constexpr uint64_t kContainer = 28;

int32_t headerValue(PakReader& pak, int64_t objectOffset, int k) {
    pak.setPosition(objectOffset + pak::kObjectNameOffset + pak::kObjectNameSize + 4 * (k - 1));
    return pak.readInt32();
}

}  // namespace

std::optional<uint64_t> glbHeadRoom(PakReader& pak, std::span<const int64_t> objectOffsets) {
    if (pak.length() < kSmallestPackage) {
        return std::nullopt;
    }
    uint64_t bound = kFixed + kContainer;
    int64_t slotsInAll = 0;
    std::set<std::string> slotNames;
    try {
        for (int64_t offset : objectOffsets) {
            const int64_t slots = std::max(headerValue(pak, offset, pak::kNoOfObjTextures), 0);
            const int64_t polygons = std::max(headerValue(pak, offset, pak::kNoOfPolys), 0);
            slotsInAll += slots;
            if (slotsInAll > kMostSlots) {
                return std::nullopt;
            }
            // Each slot that a polygon uses makes a primitive.
            bound += kPerObject + kPerPrimitive * static_cast<uint64_t>(std::min(slots, polygons));
            pak.setPosition(offset + pak::kObjectTextureTableOffset);
            for (int64_t slot = 0; slot < slots; ++slot) {
                const std::string field = pak.readChars(pak::kTextureNameSize);
                pak.skip(pak::kObjectTextureEntrySize - pak::kTextureNameSize);
                if (std::string_view name = cutAtNul(field); !name.empty()) {
                    slotNames.emplace(name);
                }
            }
        }
    } catch (const PakError&) {
        return std::nullopt;
    }
    // Each slot name makes one material.
    bound += kPerMaterial * slotNames.size();
    bound = (bound + 3) / 4 * 4;
    if (bound > static_cast<uint64_t>(pak.length() / kPackageShare)) {
        return std::nullopt;
    }
    return bound;
}
