/*
 * Builds the byte forms of object records: fixed-size NUL-padded text fields, texture table slots,
 * and whole object records. In a whole record, the header counts and block offsets are derived
 * from the sizes of the blocks it holds.
 */
#include "pack/PackageRecords.h"

#include "util/Errors.h"

namespace pak {

// Cuts the name to `size` bytes or pads it with NULs to that length, so "box" in an 8-byte field
// becomes "box" followed by five NULs.
std::string textField(std::string_view name, size_t size) {
    std::string field(name.substr(0, size));
    field.resize(size, '\0');
    return field;
}

std::string objectTextureSlot(std::string_view name) {
    return textField(name, pak::kTextureNameSize) +
           std::string(pak::kObjectTextureEntrySize - pak::kTextureNameSize, '\0');
}

std::string layOutObject(const PackedObject& object, const FaultPlace& where) {
    // The size is summed in 64 bits so that large blocks cannot wrap around before the INT32_MAX
    // check.
    const uint64_t size = pak::kObjectTextureTableOffset + uint64_t{object.textureTable.size()} +
                          object.vertices.size() + object.normals.size() + object.polygons.size();
    if (size > INT32_MAX) {
        throw formatLimit(where, "the object record would have " + std::to_string(size) +
                                     " bytes, beyond the 32-bit offsets of a package");
    }
    // Header values not set below are kept from headerValues. The counts are byte lengths divided
    // by record sizes, with any remainder dropped.
    std::array<int32_t, pak::kObjectHeaderValues> values = object.headerValues;
    // Header indices k are counted from one, so k maps to values[k - 1].
    auto set = [&values](int k, size_t value) {
        values[static_cast<size_t>(k - 1)] = static_cast<int32_t>(value);
    };
    set(pak::kNoOfObjTextures, object.textureTable.size() / pak::kObjectTextureEntrySize);
    set(pak::kNoOfVerts, object.vertices.size() / pak::kVertexRecordSize);
    set(pak::kNoOfNormals, object.normals.size() / pak::kNormalRecordSize);
    set(pak::kNoOfPolys, object.polygons.size() / pak::kPolygonRecordSize);
    // Block offsets follow blockOrder and start right after the texture table, so each block's
    // offset is the total size of everything written before it.
    size_t at = pak::kObjectTextureTableOffset + object.textureTable.size();
    for (PackedObject::Block block : object.blockOrder) {
        switch (block) {
            case PackedObject::Vertices:
                set(pak::kVertexOffset, at);
                at += object.vertices.size();
                break;
            case PackedObject::Normals:
                set(pak::kNormalOffset, at);
                at += object.normals.size();
                break;
            case PackedObject::Polygons:
                set(pak::kPolyOffset, at);
                at += object.polygons.size();
                break;
        }
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    bytes += textField(object.leading, 8);
    bytes += textField(object.nameField, pak::kObjectNameSize);
    for (int32_t value : values) {
        appendInt32(bytes, value);
    }
    bytes += object.textureTable;
    // Blocks are appended in the same order that assigned their offsets above, which keeps the
    // header and the bytes in step.
    for (PackedObject::Block block : object.blockOrder) {
        bytes += block == PackedObject::Vertices  ? object.vertices
                 : block == PackedObject::Normals ? object.normals
                                                  : object.polygons;
    }
    return bytes;
}

}  // namespace pak
