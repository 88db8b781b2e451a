#pragma once

// The materials of a modern export: one per texture that the group's texture slots name, in
// the order they are first met, shared by every object that names the same texture.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TextureImage.h"

struct ObjectMesh;

struct ModernMaterial {
    std::string name;  // the slot's texture name, as stored (Latin-1)
    // The package's texture of that name; none when the list has no such texture.
    const TextureListEntry* texture = nullptr;
};

class ModernMaterials {
  public:
    explicit ModernMaterials(const TextureList& textures) : textures_(textures) {}

    // The material of texture slot `slot` of `mesh`; none for an empty slot.
    std::optional<size_t> materialOf(const ObjectMesh& mesh, int32_t slot);

    const std::vector<ModernMaterial>& materials() const { return materials_; }

  private:
    const TextureList& textures_;
    std::vector<ModernMaterial> materials_;
};
