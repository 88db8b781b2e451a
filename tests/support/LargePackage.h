#pragma once

#include <cstdint>
#include <filesystem>

#include "tests/support/PackageBuilder.h"

namespace pak {

// The shape of the benchmark package: one group of objects of equal size and a texture list of
// square images.
struct LargePackageShape {
    int objects = 100;
    int vertices = 5000;
    int normals = 5000;
    int polygons = 10000;
    int textures = 50;
    int textureSide = 256;
};

// A package of `shape`, its numbers spread like those of a real model: coordinates of up to five
// digits with either sign, texture coordinates whose quotients need all six decimals, and a
// material change every few hundred polygons.
builder::Package largePackage(const LargePackageShape& shape);

// The bytes of one object of the package: its record, texture table and blocks.
uint64_t largePackageObjectBytes(const LargePackageShape& shape);

// Builds the package and writes it to `path`.
void writeLargePackage(const std::filesystem::path& path, const LargePackageShape& shape);

// The file name that the model folder and the OBJ files of the package carry.
inline constexpr const char* kLargePackageObjName = "Freighter";

}  // namespace pak
