#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pak {

// Describes a model package in a few lines and lays it out byte for byte: header, object
// lists, object records with their texture tables and blocks, and the texture list. Fields left
// alone get consistent values; the overrides make damaged or unusual packages.
namespace builder {

struct ObjectTexture {
    std::string name;  // 12-byte field; empty or starting with NUL gives the empty form
    std::array<uint8_t, 4> bytes{};
    float f = 0;
    int16_t s1 = 0, s2 = 0;
    int32_t l = 0;
};

struct Vertex {
    int32_t x = 0, y = 0, z = 0, u = 0, v = 0;
};

struct Normal {
    int32_t nx = 0, ny = 0, nz = 0;
};

struct Polygon {
    int32_t textureRef = 0;
    std::array<int32_t, 3> vertexRefs{};
    std::array<int32_t, 3> normalRefs{};
};

// A polygon over 1-based vertex, normal and texture entry numbers.
Polygon triangle(int textureNo, std::array<int, 3> vertices, std::array<int, 3> normals);

struct Object {
    std::string name;  // 8-byte field
    std::vector<ObjectTexture> textures;
    std::vector<Vertex> vertices;
    std::vector<Normal> normals;
    std::vector<Polygon> polygons;
    // Header values #k (1-based) that are not counts or offsets; the counts and offsets are
    // computed unless overridden below.
    std::array<int32_t, 19> headerValues{};
    std::array<std::optional<int32_t>, 19> headerOverrides{};
    // Values 2 to 11 of the object's entry in its object list.
    std::array<int32_t, 10> entryValues{};
    std::optional<int32_t> objectOffsetOverride;
};

struct ObjectList {
    int32_t value1 = 0;
    int32_t value3 = 0;
    std::vector<Object> objects;
    std::optional<int32_t> encodedCountOverride;
};

struct Texture {
    std::string name;  // 12-byte field
    int16_t unused1 = 0, unused2 = 0;
    int32_t width = 0, height = 0;
    std::string imageData;
    std::string palette = std::string(768, '\0');
    std::optional<int32_t> imageSizeOverride;
};

struct Package {
    std::string tag = "PAK ";
    int32_t version = 8195;
    std::string modelName;  // 32-byte field
    std::optional<int32_t> noOfGroupsOverride;
    int32_t headerInfoOffset = 0;
    std::optional<int32_t> textureListOffsetOverride;
    std::optional<int32_t> textureListEndOverride;
    std::optional<int32_t> startOfObjListOverride;
    std::optional<int32_t> textureCountOverride;
    std::vector<ObjectList> lists;
    std::vector<Texture> textures;
};

std::string build(const Package& package);

// Writes `bytes` to `path`.
void writeFile(const std::string& path, const std::string& bytes);

// A 256-colour palette whose entry i is (i, i, i).
std::string greyPalette();

}  // namespace builder

}  // namespace pak
