#include "model/PakLayout.h"

#include <array>
#include <cstddef>

#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Generic.h"
#include "util/LittleEndian.h"

namespace pak {

std::string_view cutAtNul(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

std::string objNameFromModelName(std::string_view modelName) {
    std::string_view name = cutAtNul(modelName);
    if (!name.empty() && name.front() == ' ') {
        name.remove_prefix(1);
    }
    return std::string(name);
}

int32_t decodeEntryCount(int32_t stored) {
    return textToLong(swapHex(stored), 16);
}

int32_t encodeEntryCount(int64_t count) {
    if (count < 0 || count >= (int64_t{1} << 23)) {
        throw formatLimit("a group of " + std::to_string(count) +
                          " objects cannot be stored: an object list holds at most 8388607");
    }
    return static_cast<int32_t>(count <= 255 ? count : count << 8);
}

ObjectListEntry readObjectListEntry(PakReader& reader) {
    ObjectListEntry entry;
    for (int32_t& value : entry.values) {
        value = reader.readInt32();
    }
    return entry;
}

ObjectTextureEntry readObjectTextureEntry(PakReader& reader) {
    ObjectTextureEntry entry;
    entry.nameField = reader.readChars(pak::kTextureNameSize);
    entry.b1 = reader.readByte();
    entry.b2 = reader.readByte();
    entry.b3 = reader.readByte();
    entry.b4 = reader.readByte();
    entry.f = reader.readFloat();
    entry.s1 = reader.readInt16();
    entry.s2 = reader.readInt16();
    entry.l = reader.readInt32();
    return entry;
}

namespace {

template <int Size>
std::array<unsigned char, Size> readRecordBytes(PakReader& reader) {
    std::array<unsigned char, Size> bytes;
    reader.readBytes(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return bytes;
}

// The little-endian 32-bit field at `offset` of a record.
template <size_t Size>
int32_t int32At(const std::array<unsigned char, Size>& bytes, size_t offset) {
    return int32FromLittleEndian(bytes.data() + offset);
}

}  // namespace

// The geometry records are read whole, one read per record: they are the reads of the export's
// inner loops.
VertexRecord readVertexRecord(PakReader& reader) {
    auto bytes = readRecordBytes<pak::kVertexRecordSize>(reader);
    // Five unused values lie between z and u, and one behind v.
    return {int32At(bytes, 0), int32At(bytes, 4), int32At(bytes, 8), int32At(bytes, 32),
            int32At(bytes, 36)};
}

NormalRecord readNormalRecord(PakReader& reader) {
    auto bytes = readRecordBytes<pak::kNormalRecordSize>(reader);
    // One unused value follows the three components.
    return {int32At(bytes, 0), int32At(bytes, 4), int32At(bytes, 8)};
}

PolygonRecord readPolygonRecord(PakReader& reader) {
    auto bytes = readRecordBytes<pak::kPolygonRecordSize>(reader);
    // An unused value comes first. The loop keeps the compiler from merging the fields into
    // wide reads across the record's two halves, which would wait for the copy just made.
    PolygonRecord polygon;
    polygon.textureRef = int32At(bytes, 4);
    for (size_t c = 0; c < 3; ++c) {
        polygon.vertexRefs[c] = int32At(bytes, 8 + 4 * c);
        polygon.normalRefs[c] = int32At(bytes, 20 + 4 * c);
    }
    return polygon;
}

TextureEntry readTextureEntry(PakReader& reader) {
    TextureEntry entry;
    entry.nameField = reader.readChars(pak::kTextureNameSize);
    reader.readInt16();
    reader.readInt16();
    entry.width = reader.readInt32();
    entry.height = reader.readInt32();
    entry.imageSize = reader.readInt32();
    return entry;
}

}  // namespace pak
