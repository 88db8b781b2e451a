/*
 * Reads the original package's layout before a new package is built from it: header, every object
 * list and its entries, the byte span of each object record named by an entry, and the texture
 * list. Every structure is checked with needBytes against the file's length before it is read, and
 * a bad header throws before anything else. rawBytes is the plain read that the other steps and
 * callers use once bounds are settled.
 */
#include "pack/OriginalPackage.h"

#include <algorithm>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "pack/PackageRecords.h"
#include "util/Errors.h"
#include "util/FileSignature.h"

namespace pak {

std::string rawBytes(PakReader& pak, int64_t from, int64_t count) {
    // A negative count gives an empty string; rawBytes itself checks no bounds.
    std::string bytes(static_cast<size_t>(std::max<int64_t>(count, 0)), '\0');
    pak.setPosition(from);
    pak.readBytes(bytes.data(), bytes.size());
    return bytes;
}

namespace {

void needBytes(const PakReader& pak, int64_t from, int64_t count, const std::string& structure) {
    // count is compared with the length left after `from`, so from + count is never computed and
    // cannot overflow.
    if (from < 0 || count < 0 || from > pak.length() || count > pak.length() - from) {
        throw damaged(FaultPlace{pak.path().string(), structure, from},
                      std::to_string(count) + " bytes lie beyond the end of the file");
    }
}

// The span of the object record at `offset` with its texture table and blocks.
std::pair<int64_t, int64_t> recordSpan(PakReader& pak, int64_t offset) {
    const std::string what = "the object at offset " + std::to_string(offset);
    needBytes(pak, offset, pak::kObjectTextureTableOffset, what);
    const std::string fixed = rawBytes(pak, offset, pak::kObjectTextureTableOffset);
    // Header values are numbered from 1 and lie from byte 16, so value 1 is read at 16 and value 3
    // at 24.
    auto value = [&fixed](int k) { return int32At(fixed, 16 + 4 * static_cast<size_t>(k - 1)); };
    int64_t low = offset;
    int64_t high = offset + pak::kObjectTextureTableOffset;
    // Block offsets are relative to the record's start, and a block may lie before it, which
    // lowers `low`; a count of zero or less adds nothing.
    auto block = [&](int64_t start, int32_t count, int size, const char* name) {
        if (count <= 0) {
            return;
        }
        const int64_t bytes = int64_t{count} * size;
        needBytes(pak, start, bytes, std::string(name) + " of " + what);
        low = std::min(low, start);
        high = std::max(high, start + bytes);
    };
    block(offset + pak::kObjectTextureTableOffset, value(pak::kNoOfObjTextures),
          pak::kObjectTextureEntrySize, "the texture table");
    block(offset + value(pak::kVertexOffset), value(pak::kNoOfVerts), pak::kVertexRecordSize,
          "the vertices");
    block(offset + value(pak::kNormalOffset), value(pak::kNoOfNormals), pak::kNormalRecordSize,
          "the normals");
    block(offset + value(pak::kPolyOffset), value(pak::kNoOfPolys), pak::kPolygonRecordSize,
          "the polygons");
    return {low, high};
}

}  // namespace

OriginalPackage readOriginalPackage(PakReader& pak) {
    OriginalPackage original;
    original.length = pak.length();
    const HeaderReading reading = readPakHeader(pak);
    if (!reading.accepted()) {
        std::string refusal = reading.refusal();
        if (reading.verdict == HeaderVerdict::RefusedVersion) {
            // A refused version adds a description of the file's first 64 bytes, or fewer for a
            // shorter file.
            const int64_t count = std::min<int64_t>(original.length, 64);
            refusal += "; " + whatTheFileBeginsLike(rawBytes(pak, 0, count));
        }
        throw damaged(FaultPlace{pak.path().string(), {}, {}}, refusal);
    }
    // A header can be accepted and still carry a fault, which is rethrown as it was raised.
    if (reading.fault) {
        std::rethrow_exception(reading.fault);
    }
    original.fields = reading.header;
    original.header = rawBytes(pak, 0, pak::kHeaderSize);
    original.listsStart = int32At(original.header, pak::kStartOfObjListField);

    int64_t at = original.listsStart;
    for (int32_t list = 0; list < original.fields.noOfGroups; ++list) {
        const std::string what = "object list " + std::to_string(list + 1);
        needBytes(pak, at, pak::kObjectListHeaderSize, what);
        pak.setPosition(at);
        OriginalList entries;
        entries.value1 = pak.readInt32();
        // The second header value holds the entry count in its stored form, decoded before use.
        const int32_t stored = pak.readInt32();
        entries.value3 = pak.readInt32();
        const int32_t count = decodeEntryCount(stored);
        at += pak::kObjectListHeaderSize;
        // A negative count is treated as no entries, both for the check and for the advance.
        needBytes(pak, at, int64_t{std::max(count, 0)} * pak::kObjectListEntrySize, what);
        for (int32_t e = 0; e < count; ++e) {
            std::array<int32_t, pak::kObjectListEntryValues> values{};
            for (int32_t& v : values) {
                v = pak.readInt32();
            }
            entries.entries.push_back(values);
        }
        at += int64_t{std::max(count, 0)} * pak::kObjectListEntrySize;
        original.lists.push_back(std::move(entries));
    }
    original.listsEnd = at;
    for (const OriginalList& list : original.lists) {
        for (const auto& entry : list.entries) {
            // Records are keyed by each entry's first value, the record's offset, so an object
            // named by several entries is measured once.
            if (!original.records.contains(entry[0])) {
                original.records.emplace(entry[0], recordSpan(pak, entry[0]));
            }
        }
    }
    original.textures = TextureList::read(pak, original.fields.textureListOffset);
    // Without textures the end is 4 bytes past the list's offset; otherwise it is the last entry's
    // palette offset plus one palette's size.
    original.texturesEnd =
        original.textures.entries().empty()
            ? int64_t{original.fields.textureListOffset} + 4
            : original.textures.entries().back().paletteOffset + pak::kPaletteSize;
    return original;
}

}  // namespace pak
