#pragma once

// The layout of a model package: every structure, field by field. All numbers are
// little-endian; text fields are 8-bit characters filled up with NUL bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

class PakReader;

inline constexpr int32_t kSupportedVersion = 8195;

inline constexpr int kHeaderSize = 128;
// Header fields the packer rewrites, by their offset.
inline constexpr int kTextureListOffsetField = 60;
inline constexpr int kTextureListEndField = 64;
inline constexpr int kStartOfObjListField = 100;  // the first list descriptor's 32-bit value
inline constexpr int kTagSize = 4;
inline constexpr int kModelNameSize = 32;
inline constexpr int kUnusedHeaderValues = 7;  // offsets 68 to 95
inline constexpr int kListDescriptorSize = 8;  // 16-bit, 16-bit, 32-bit
inline constexpr int kListDescriptorCount = 4;

inline constexpr int kObjectListHeaderSize = 12;  // value 1, encoded entry count, value 3
inline constexpr int kEntryCountField = 4;        // in the list header
inline constexpr int kObjectListValue3Field = 8;  // in the list header
inline constexpr int kObjectListEntryValues = 11;
inline constexpr int kObjectListEntrySize = 4 * kObjectListEntryValues;

inline constexpr int kObjectNameOffset = 8;
inline constexpr int kObjectNameSize = 8;
inline constexpr int kObjectHeaderValues = 19;
inline constexpr int kObjectTextureTableOffset = 16 + 4 * kObjectHeaderValues;  // 92

inline constexpr int kObjectTextureEntrySize = 28;
inline constexpr int kTextureNameSize = 12;
inline constexpr int kVertexRecordSize = 44;
inline constexpr int kNormalRecordSize = 16;
inline constexpr int kPolygonRecordSize = 32;

inline constexpr int kTextureEntryHeaderSize = 28;  // name, two 16-bit values, width, height, N
inline constexpr int kPaletteSize = 768;

// Object header values by their 1-based number #k.
inline constexpr int kNoOfObjTextures = 8;
inline constexpr int kNoOfVerts = 9;
inline constexpr int kNoOfPolys = 10;
inline constexpr int kNoOfNormals = 11;
inline constexpr int kVertexOffset = 15;
inline constexpr int kPolyOffset = 16;
inline constexpr int kNormalOffset = 17;

// The header of the package opened last.
struct PakHeader {
    std::string tag;
    int32_t version = 0;
    std::string modelName;  // all 32 characters as read
    int32_t unused40 = 0;
    int32_t noOfGroups = 0;
    int32_t unused48 = 0;
    int32_t unused52 = 0;
    int32_t headerInfoOffset = 0;
    int32_t textureListOffset = 0;
    int32_t textureListEnd = 0;
    std::array<int32_t, pak::kUnusedHeaderValues> unused68{};
    int16_t startOfObjList = 0;  // the first list descriptor's 32-bit value
    int16_t noOfTextures = 0;    // the count at textureListOffset
    std::string objName;         // names the model folder and the output files
};

struct ObjectListEntry {
    std::array<int32_t, pak::kObjectListEntryValues> values{};  // values 1 to 11
    int32_t objectOffset() const { return values[0]; }
};

// One 28-byte entry of an object's texture table. The empty form (first name byte 0) carries
// nothing that is used; the named form carries the values shown in the Details pane.
struct ObjectTextureEntry {
    std::string nameField;  // all 12 characters as read
    uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    float f = 0;
    int16_t s1 = 0, s2 = 0;
    int32_t l = 0;
    bool isEmpty() const { return nameField.empty() || nameField.front() == '\0'; }
};

struct VertexRecord {
    int32_t x = 0, y = 0, z = 0;
    int32_t u = 0, v = 0;
};

struct NormalRecord {
    int32_t nx = 0, ny = 0, nz = 0;
};

struct PolygonRecord {
    int32_t textureRef = 0;
    std::array<int32_t, 3> vertexRefs{};
    std::array<int32_t, 3> normalRefs{};
};

// The fixed part of a texture list entry; N bytes of image data and the palette follow it.
struct TextureEntry {
    std::string nameField;  // all 12 characters as read
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageSize = 0;
};

// An object list's entry count as the game reads its stored form: the value's hex digit pairs
// reversed and read as hex again (textToLong(swapHex(stored), 16)). A count that decodes beyond
// 32 bits throws a format-limit error.
int32_t decodeEntryCount(int32_t stored);

// The stored form that decodes to `count`: up to 255 the count itself; above, count x 256, whose
// reversed hex digit pairs begin with "00" and decode to the count's own digits. A format-limit
// error when there is none (8388608 entries or more).
int32_t encodeEntryCount(int64_t count);

// The characters of `field` before its first NUL (all of them when it has none).
std::string_view cutAtNul(std::string_view field);

// The model name that names the output: cut at the first NUL, one leading blank removed.
std::string objNameFromModelName(std::string_view modelName);

ObjectListEntry readObjectListEntry(PakReader& reader);
ObjectTextureEntry readObjectTextureEntry(PakReader& reader);
VertexRecord readVertexRecord(PakReader& reader);
NormalRecord readNormalRecord(PakReader& reader);
PolygonRecord readPolygonRecord(PakReader& reader);
TextureEntry readTextureEntry(PakReader& reader);

}  // namespace pak
