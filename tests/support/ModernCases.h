#pragma once

#include <string>
#include <vector>

#include "tests/support/PackageBuilder.h"

namespace pak {

// Small packages that each carry one thing the modern formats must get through: written by the
// unit tests and, as files, for the outside clients (validator, Blender, assimp).
namespace builder {

struct NamedPackage {
    std::string name;  // says what the package carries; also its file name without ".pak"
    Package package;
};

// A triangle object over one texture slot "HULL.PCX": corners (x, 0, 0), (x + 1, 0, 0),
// (x, 1, 0), normal (0, 0, 1).
Object triangleObject(const std::string& name, int32_t x);

// A strip of `triangles` triangles without texture slots, from x = `x` on, every corner's normal
// (0, 0, 1); give it textures.
Object stripObject(const std::string& name, int triangles, int32_t x);

// A 2 x 2 texture of palette entries 1 to 4 over the grey palette.
Texture smallTexture(const std::string& name);

std::vector<NamedPackage> modernExportCases();

}  // namespace builder

}  // namespace pak
