/*
 * Lays out a builder::Package as package bytes in one pass over a ByteWriter. build first sums the
 * sizes of the list block, the object records and the texture list to learn every offset, then
 * writes the 128-byte header, each object list with its entries, each object record and finally
 * the texture list. objectSize and writeObject must agree byte for byte, or the offsets in the
 * header and entries point at the wrong bytes. An override replaces only the value written; the
 * layout and the other offsets stay as computed.
 */
#include "tests/support/PackageBuilder.h"

#include <fstream>
#include <stdexcept>

#include "model/PakLayout.h"
#include "tests/support/ByteWriter.h"

namespace pak {

namespace builder {

namespace {

// 4 tag + 4 version + 32 name + 4 + 4 group count + 12 + 4 + 4 + 28 zeros + 2 + 2 + 4 + 24 zeros =
// 128.
constexpr int kHeaderSize = 128;
// The list header is value1, the encoded count and value3.
constexpr int kListHeaderSize = 12;
// An entry is the object offset and ten entryValues: 11 × 4 = 44 bytes.
constexpr int kEntrySize = 44;
// 8 zero bytes, the 8-byte name and 19 four-byte header values: 8 + 8 + 76 = 92.
constexpr int kObjectFixedSize = 92;
// 12-byte name, 4 bytes, a float, two int16 and an int32: 12 + 4 + 4 + 2 + 2 + 4 = 28.
constexpr int kObjectTextureSize = 28;
// Vertex: x, y, z, 20 zero bytes, u, v and 4 zero bytes; normal: three values and 4 zero bytes;
// polygon: 4 zero bytes, the texture reference and three vertex and three normal references.
constexpr int kVertexSize = 44;
constexpr int kNormalSize = 16;
constexpr int kPolygonSize = 32;

// build uses this to place each following object and the texture list, so it must match what
// writeObject emits.
int32_t objectSize(const Object& object) {
    return kObjectFixedSize + kObjectTextureSize * static_cast<int32_t>(object.textures.size()) +
           kVertexSize * static_cast<int32_t>(object.vertices.size()) +
           kNormalSize * static_cast<int32_t>(object.normals.size()) +
           kPolygonSize * static_cast<int32_t>(object.polygons.size());
}

void writeObject(ByteWriter& out, const Object& object) {
    int32_t textureTableSize = kObjectTextureSize * static_cast<int32_t>(object.textures.size());
    // Offsets are relative to the record's start, with blocks in the order texture table,
    // vertices, normals, polygons: 1 texture and 3 vertices put vertices at 120 and normals at
    // 252.
    int32_t vertexOffset = kObjectFixedSize + textureTableSize;
    int32_t normalOffset =
        vertexOffset + kVertexSize * static_cast<int32_t>(object.vertices.size());
    int32_t polyOffset = normalOffset + kNormalSize * static_cast<int32_t>(object.normals.size());

    // Header value #k is values[k - 1]; #8 to #11 take the counts (polygons before normals) and
    // #15 to #17 the offsets (polygons before normals), the rest come from headerValues.
    std::array<int32_t, 19> values = object.headerValues;
    values[8 - 1] = static_cast<int32_t>(object.textures.size());
    values[9 - 1] = static_cast<int32_t>(object.vertices.size());
    values[10 - 1] = static_cast<int32_t>(object.polygons.size());
    values[11 - 1] = static_cast<int32_t>(object.normals.size());
    values[15 - 1] = vertexOffset;
    values[16 - 1] = polyOffset;
    values[17 - 1] = normalOffset;
    // Overrides are applied last, so they win over the computed counts and offsets as well.
    for (size_t k = 0; k < values.size(); ++k) {
        if (object.headerOverrides[k]) {
            values[k] = *object.headerOverrides[k];
        }
    }

    out.zeros(8).text(object.name, 8);
    for (int32_t value : values) {
        out.int32(value);
    }
    for (const ObjectTexture& texture : object.textures) {
        out.text(texture.name, 12);
        for (uint8_t b : texture.bytes) {
            out.byte(b);
        }
        out.float32(texture.f).int16(texture.s1).int16(texture.s2).int32(texture.l);
    }
    for (const Vertex& vertex : object.vertices) {
        out.int32(vertex.x).int32(vertex.y).int32(vertex.z).zeros(20);
        out.int32(vertex.u).int32(vertex.v).zeros(4);
    }
    for (const Normal& normal : object.normals) {
        out.int32(normal.nx).int32(normal.ny).int32(normal.nz).zeros(4);
    }
    for (const Polygon& polygon : object.polygons) {
        // References are byte offsets into the object's blocks, as triangle produces them.
        out.zeros(4).int32(polygon.textureRef);
        for (int32_t ref : polygon.vertexRefs) {
            out.int32(ref);
        }
        for (int32_t ref : polygon.normalRefs) {
            out.int32(ref);
        }
    }
}

}  // namespace

Polygon triangle(int textureNo, std::array<int, 3> vertices, std::array<int, 3> normals) {
    Polygon polygon;
    // Entry numbers become byte offsets from the start of each table: texture 3 gives 56, vertex 2
    // gives 44, normal 2 gives 16; number 0 gives a negative offset.
    polygon.textureRef = (textureNo - 1) * kObjectTextureSize;
    for (int c = 0; c < 3; ++c) {
        polygon.vertexRefs[c] = (vertices[c] - 1) * kVertexSize;
        polygon.normalRefs[c] = (normals[c] - 1) * kNormalSize;
    }
    return polygon;
}

std::string build(const Package& package) {
    // Object lists start right after the header.
    int32_t startOfObjList = kHeaderSize;
    int32_t listsSize = 0;
    for (const ObjectList& list : package.lists) {
        listsSize += kListHeaderSize + kEntrySize * static_cast<int32_t>(list.objects.size());
    }
    int32_t objectsStart = startOfObjList + listsSize;
    int32_t objectsSize = 0;
    for (const ObjectList& list : package.lists) {
        for (const Object& object : list.objects) {
            objectsSize += objectSize(object);
        }
    }
    int32_t textureListOffset = objectsStart + objectsSize;
    // 4 bytes for the texture count, then per texture a 28-byte head (12-byte name, two int16,
    // width, height, image size) followed by its image and palette bytes.
    int32_t textureListSize = 4;
    for (const Texture& texture : package.textures) {
        textureListSize += 28 + static_cast<int32_t>(texture.imageData.size()) +
                           static_cast<int32_t>(texture.palette.size());
    }

    ByteWriter out;
    out.text(package.tag, 4).int32(package.version).text(package.modelName, 32).int32(0);
    // The group count defaults to the number of lists.
    out.int32(package.noOfGroupsOverride.value_or(static_cast<int32_t>(package.lists.size())));
    out.int32(0).int32(0).int32(package.headerInfoOffset);
    out.int32(package.textureListOffsetOverride.value_or(textureListOffset));
    out.int32(package.textureListEndOverride.value_or(textureListOffset + textureListSize));
    out.zeros(28);
    out.int16(0).int16(0).int32(package.startOfObjListOverride.value_or(startOfObjList));
    out.zeros(24);

    // Each entry points at its object's record; objectOffset advances by the same objectSize that
    // made objectsSize, so entries and records agree.
    int32_t objectOffset = objectsStart;
    for (const ObjectList& list : package.lists) {
        out.int32(list.value1);
        // The count is stored through encodeEntryCount, not as the plain number of objects.
        out.int32(list.encodedCountOverride.value_or(
            encodeEntryCount(static_cast<int64_t>(list.objects.size()))));
        out.int32(list.value3);
        for (const Object& object : list.objects) {
            out.int32(object.objectOffsetOverride.value_or(objectOffset));
            for (int32_t value : object.entryValues) {
                out.int32(value);
            }
            objectOffset += objectSize(object);
        }
    }
    // Records follow in list order, the same order in which the entry offsets were handed out.
    for (const ObjectList& list : package.lists) {
        for (const Object& object : list.objects) {
            writeObject(out, object);
        }
    }

    out.int32(package.textureCountOverride.value_or(static_cast<int32_t>(package.textures.size())));
    for (const Texture& texture : package.textures) {
        out.text(texture.name, 12).int16(texture.unused1).int16(texture.unused2);
        out.int32(texture.width).int32(texture.height);
        // The size field defaults to the real length of imageData; an override changes only the
        // field, not the bytes that follow.
        out.int32(
            texture.imageSizeOverride.value_or(static_cast<int32_t>(texture.imageData.size())));
        out.raw(texture.imageData).raw(texture.palette);
    }
    return out.bytes();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string greyPalette() {
    std::string palette;
    for (int i = 0; i < 256; ++i) {
        // Entry i is the three bytes (i, i, i), 768 bytes in all.
        palette.append(3, static_cast<char>(i));
    }
    return palette;
}

}  // namespace builder

}  // namespace pak
