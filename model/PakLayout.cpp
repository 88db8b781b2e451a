#include "model/PakLayout.h"

#include "model/PakReader.h"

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

VertexRecord readVertexRecord(PakReader& reader) {
    VertexRecord vertex;
    vertex.x = reader.readInt32();
    vertex.y = reader.readInt32();
    vertex.z = reader.readInt32();
    reader.skip(5 * 4);
    vertex.u = reader.readInt32();
    vertex.v = reader.readInt32();
    reader.skip(4);
    return vertex;
}

NormalRecord readNormalRecord(PakReader& reader) {
    NormalRecord normal;
    normal.nx = reader.readInt32();
    normal.ny = reader.readInt32();
    normal.nz = reader.readInt32();
    reader.skip(4);
    return normal;
}

PolygonRecord readPolygonRecord(PakReader& reader) {
    PolygonRecord polygon;
    reader.skip(4);
    polygon.textureRef = reader.readInt32();
    for (int32_t& ref : polygon.vertexRefs) {
        ref = reader.readInt32();
    }
    for (int32_t& ref : polygon.normalRefs) {
        ref = reader.readInt32();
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
