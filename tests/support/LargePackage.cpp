/*
 * Builds the benchmark package from a LargePackageShape: one object list holding shape.objects
 * objects, then shape.textures square textures over the grey palette. A single Numbers generator
 * with a fixed seed feeds every object and then every texture, in that order, so the bytes depend
 * only on the shape; reordering the loops changes every value drawn after the change.
 * largePackageObjectBytes gives the per-object byte count of this layout, and writeLargePackage
 * builds the package and writes it through the builder.
 */
#include "tests/support/LargePackage.h"

#include <cstdint>
#include <string>

namespace pak {

namespace {

// Every object's texture table has this many entries; largePackageObjectBytes multiplies by the
// same constant, so the two stay in step.
constexpr int kObjectTextures = 4;
// A polygon moves to the next texture slot after this many polygons.
constexpr int kPolygonsPerMaterial = 250;

// A small deterministic generator, so that every run measures the same package.
class Numbers {
  public:
    explicit Numbers(uint64_t seed) : state_(seed) {}
    // A value in [low, high].
    int32_t between(int32_t low, int32_t high) {
        // A 64-bit linear congruential step; the unsigned multiply and add wrap modulo 2^64 by the
        // language rules.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Computed in 64 bits so that even a range as wide as all of int32 cannot overflow; for
        // [-40000, 40000] the spread is 80001.
        auto spread = static_cast<uint64_t>(int64_t{high} - low + 1);
        // The top 31 bits of the state, reduced modulo the spread, give an offset in [0, spread -
        // 1], so the result lies in [low, high].
        return static_cast<int32_t>(low + static_cast<int64_t>((state_ >> 33) % spread));
    }

  private:
    uint64_t state_;
};

// Pads the number to three digits: 7 gives SKIN007.PCX.
std::string textureName(int textureNo) {
    std::string digits = std::to_string(textureNo);
    return "SKIN" + std::string(3 - digits.size(), '0') + digits + ".PCX";
}

builder::Object object(const LargePackageShape& shape, int objectNo, Numbers& numbers) {
    builder::Object object;
    object.name = "PART" + std::to_string(objectNo);
    for (int j = 0; j < kObjectTextures; ++j) {
        builder::ObjectTexture texture;
        // Slot j of object k names texture (k + j) mod textures + 1, so every name stays among
        // those the package defines: with 50 textures, object 49 slot 2 gets 51 % 50 + 1 = 2.
        texture.name = textureName((objectNo + j) % shape.textures + 1);
        texture.bytes = {1, 0, static_cast<uint8_t>(j), 255};
        texture.f = 0.75f;
        texture.s1 = static_cast<int16_t>(j);
        texture.l = objectNo;
        object.textures.push_back(texture);
    }
    object.vertices.reserve(static_cast<size_t>(shape.vertices));
    for (int i = 0; i < shape.vertices; ++i) {
        // A braced initializer evaluates its elements left to right, so x, y, z, u and v draw from
        // the generator in that order.
        object.vertices.push_back({numbers.between(-40000, 40000), numbers.between(-40000, 40000),
                                   numbers.between(-9000, 9000), numbers.between(-13, 4083),
                                   numbers.between(-7, 2047)});
    }
    object.normals.reserve(static_cast<size_t>(shape.normals));
    for (int i = 0; i < shape.normals; ++i) {
        object.normals.push_back({numbers.between(-16384, 16384), numbers.between(-16384, 16384),
                                  numbers.between(-16384, 16384)});
    }
    object.polygons.reserve(static_cast<size_t>(shape.polygons));
    for (int m = 0; m < shape.polygons; ++m) {
        // With 250 polygons per material and 4 slots, polygons 0 to 249 use slot 1, 250 to 499
        // slot 2, and 1000 to 1249 slot 1 again.
        int textureNo = m / kPolygonsPerMaterial % kObjectTextures + 1;
        // Neighbouring polygons share vertices, wrapping at the end: with 5000 vertices, m = 9999
        // gives vertices 5000, 1 and 2.
        auto vertex = [&](int step) { return (m / 2 + step) % shape.vertices + 1; };
        auto normal = [&](int step) { return (m + step) % shape.normals + 1; };
        object.polygons.push_back(builder::triangle(textureNo, {vertex(0), vertex(1), vertex(2)},
                                                    {normal(0), normal(1), normal(2)}));
    }
    // Index 0 and 1 are header values #1 and #2, which are neither counts nor offsets.
    object.headerValues[0] = 1;
    object.headerValues[1] = objectNo;
    return object;
}

}  // namespace

builder::Package largePackage(const LargePackageShape& shape) {
    // The fixed seed makes every call with the same shape give the same package.
    Numbers numbers(20240611);
    builder::Package package;
    package.modelName = std::string(" ") + kLargePackageObjName;
    package.lists.resize(1);
    package.lists[0].value1 = 1;
    package.lists[0].value3 = 3;
    for (int k = 1; k <= shape.objects; ++k) {
        package.lists[0].objects.push_back(object(shape, k, numbers));
    }
    for (int t = 1; t <= shape.textures; ++t) {
        builder::Texture texture;
        texture.name = textureName(t);
        texture.width = shape.textureSide;
        texture.height = shape.textureSide;
        // One palette index per pixel, each drawn from [0, 191].
        texture.imageData.resize(static_cast<size_t>(shape.textureSide) * shape.textureSide);
        for (char& pixel : texture.imageData) {
            pixel = static_cast<char>(numbers.between(0, 191));
        }
        texture.palette = builder::greyPalette();
        package.textures.push_back(std::move(texture));
    }
    return package;
}

// For the default shape: 92 + 112 + 220000 + 80000 + 320000 = 620204 bytes.
uint64_t largePackageObjectBytes(const LargePackageShape& shape) {
    // The fixed part (name and header values), then 28, 44, 16 and 32 bytes per texture entry,
    // vertex, normal and polygon.
    return 92 + 28 * uint64_t{kObjectTextures} + 44 * uint64_t(shape.vertices) +
           16 * uint64_t(shape.normals) + 32 * uint64_t(shape.polygons);
}

// The whole package is built in memory before anything is written; writeFile throws when the file
// cannot be written.
void writeLargePackage(const std::filesystem::path& path, const LargePackageShape& shape) {
    builder::writeFile(path.string(), builder::build(largePackage(shape)));
}

}  // namespace pak
