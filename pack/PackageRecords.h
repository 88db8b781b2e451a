#pragma once

// The structures of a package as the packer writes them, byte for byte (model/PakLayout.h
// describes each field). Every field the reader does not interpret is carried as raw bytes, so
// that what is not rebuilt keeps its value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/PakLayout.h"
#include "util/Errors.h"
#include "util/LittleEndian.h"

namespace pak {

// An object record to be laid out: the fixed part, then the texture table, then the three
// blocks in `blockOrder`, back to back. The counts and block offsets among the header values
// are set when it is laid out; every other value is written as it stands.
struct PackedObject {
    enum Block { Vertices, Normals, Polygons };
    std::string leading = std::string(8, '\0');  // the 8 bytes before the name, never read
    std::string nameField = std::string(pak::kObjectNameSize, '\0');
    std::array<int32_t, pak::kObjectHeaderValues> headerValues{};
    std::string textureTable;  // 28 bytes a slot
    std::string vertices;      // 44 bytes a record
    std::string normals;       // 16 bytes a record
    std::string polygons;      // 32 bytes a record
    std::array<Block, 3> blockOrder{Vertices, Normals, Polygons};
};

// The record's bytes. Throws a format-limit error placed at `where` when a count or offset does not
// fit in 32 bits.
std::string layOutObject(const PackedObject& object, const FaultPlace& where);

// `name` in a text field of `size` bytes, filled up with NULs.
std::string textField(std::string_view name, size_t size);

// One 28-byte object texture slot: a named one with its shown values zero, or (for an empty
// name) the empty form.
std::string objectTextureSlot(std::string_view name);

}  // namespace pak
