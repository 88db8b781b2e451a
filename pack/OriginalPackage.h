#pragma once

// What the packer takes from the original package besides the packed group's objects: the
// header's bytes, every object list with its raw entries, and where each structure lies, so
// that the new package can be laid out around what it keeps.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/PakLayout.h"
#include "model/TextureImage.h"

namespace pak {

class PakReader;

struct OriginalList {
    int32_t value1 = 0;
    int32_t value3 = 0;
    std::vector<std::array<int32_t, pak::kObjectListEntryValues>> entries;
};

struct OriginalPackage {
    std::string header;  // the first 128 bytes
    PakHeader fields;
    int64_t length = 0;
    int64_t listsStart = 0;  // the first list descriptor's 32-bit value
    int64_t listsEnd = 0;
    std::vector<OriginalList> lists;
    // Each object record that an entry names: its offset, and the bytes it and its blocks span
    // (from the lowest to the highest byte; blocks may lie before the record).
    std::map<int64_t, std::pair<int64_t, int64_t>> records;
    TextureList textures;
    int64_t texturesEnd = 0;
};

// The `count` bytes at `from`, read through `pak`.
std::string rawBytes(PakReader& pak, int64_t from, int64_t count);

// Reads the original through `pak`, every bound checked: a structure that lies outside the
// file, or counts the reader would refuse, throw a PakError naming it.
OriginalPackage readOriginalPackage(PakReader& pak);

}  // namespace pak
