/*
 * Gives each distinct texture pointer one material index, appended when first met, so indices stay
 * the same across objects.
 */
#include "export/mesh/ModernMaterials.h"

#include "export/mesh/OutputMesh.h"

namespace pak {

size_t ModernMaterials::materialOf(const TextureListEntry* texture) {
    for (size_t i = 0; i < materials_.size(); ++i) {
        // Compared by pointer, so null finds the plain material and at most one plain material is
        // made.
        if (materials_[i].texture == texture) {
            return i;
        }
    }
    materials_.push_back({texture ? texture->name : std::string(kUntexturedMaterial), texture});
    return materials_.size() - 1;
}

std::vector<size_t> primitiveMaterials(const OutputMesh& mesh, ModernMaterials& materials) {
    std::vector<size_t> result;
    for (const OutputPrimitive& primitive : mesh.primitives) {
        result.push_back(materials.materialOf(primitive.texture));
    }
    return result;
}

}  // namespace pak
