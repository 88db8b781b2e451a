#include "export/ModernMaterials.h"

#include "model/ObjectMesh.h"

std::optional<size_t> ModernMaterials::materialOf(const ObjectMesh& mesh, int32_t slot) {
    std::string_view name = mesh.textureName(static_cast<size_t>(slot));
    if (name.empty()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i].name == name) {
            return i;
        }
    }
    const TextureListEntry* texture = textures_.find(name);
    if (!texture) {
        texture = textures_.findIgnoringCase(name);
    }
    materials_.push_back({std::string(name), texture});
    return materials_.size() - 1;
}
