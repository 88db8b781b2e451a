#pragma once

// The materials of a modern export: one per package texture that the group's polygons are drawn
// with, in the order they are first met, shared by every object that names the same texture,
// and one plain material, kUntexturedMaterial, for every polygon drawn untextured.

#include <string>
#include <string_view>
#include <vector>

#include "model/PolygonPlacement.h"
#include "model/TextureImage.h"

namespace pak {

struct ModernMaterial {
    std::string name;  // the texture's name, as stored (Latin-1), or kUntexturedMaterial
    // The package's texture; null for the plain material.
    const TextureListEntry* texture = nullptr;
};

class ModernMaterials {
  public:
    // The material of the polygons drawn with `texture` (OutputPrimitive::texture); null gives
    // the plain material.
    size_t materialOf(const TextureListEntry* texture);

    const std::vector<ModernMaterial>& materials() const { return materials_; }

  private:
    std::vector<ModernMaterial> materials_;
};

struct OutputMesh;

// The materials of one object's primitives, in the primitives' order.
std::vector<size_t> primitiveMaterials(const OutputMesh& mesh, ModernMaterials& materials);

}  // namespace pak
