/*
 * Finds a texture's material by linear search, appending a new one on a miss, so each texture
 * pointer, null included, gets one index in first-met order.
 */
#include "export/ModernMaterials.h"

size_t ModernMaterials::materialOf(const TextureListEntry* texture) {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i].texture == texture) {
            return i;
        }
    }
    materials_.push_back({texture ? texture->name : std::string(kUntexturedMaterial), texture});
    return materials_.size() - 1;
}
