#pragma once

// Where each polygon of an object goes in the modern formats and in the renderer: drawn with
// the texture its slot names, drawn untextured, or left out. Decided here only, so that every
// format and the preview hold the same faces.
//
// A polygon keeps its geometry whatever its texture reference: one that is not a whole entry of
// the texture table, or names an empty entry or a texture the package does not have, is drawn
// untextured. Only a polygon whose vertex or normal references cannot be resolved, or whose
// corners do not name three different vertices (no area; some importers crash on such faces),
// is left out.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ObjectMesh.h"
#include "model/TextureImage.h"

namespace pak {

// The slot of a polygon drawn untextured.
inline constexpr int32_t kUntexturedSlot = -1;

// The name of the plain material of the polygons drawn untextured, the same in every format, so
// that users see why those faces have no image. Packing takes it back as no texture.
inline constexpr std::string_view kUntexturedMaterial = "untextured";

// Why a polygon is not drawn as stored; the order is that of the warning lines.
enum class PolygonFault : uint8_t {
    None,
    EmptyTextureEntry,    // drawn untextured; the package means it so, no warning
    TextureOutsideTable,  // the texture reference is no whole entry of the table: untextured
    UnknownTexture,       // the slot names a texture the package does not have: untextured
    UnresolvedReference,  // a vertex or normal reference is no whole record: left out
    RepeatedVertex,       // the corners do not name three different vertices: left out
};
inline constexpr size_t kPolygonFaultKinds = static_cast<size_t>(PolygonFault::RepeatedVertex) + 1;

struct PlacedPolygon {
    PolygonFault fault = PolygonFault::None;
    int32_t slot = kUntexturedSlot;  // the texture slot it is drawn with, or kUntexturedSlot
    // 0-based records; only for a polygon that is not left out.
    std::array<int32_t, 3> vertices{};
    std::array<int32_t, 3> normals{};

    bool leftOut() const { return fault >= PolygonFault::UnresolvedReference; }
};

class PolygonPlacement {
  public:
    // `textures`: the package's texture list; null when it could not be read, and a named slot
    // then counts as a texture of the package (without an image to draw).
    PolygonPlacement(const ObjectMesh& mesh, const TextureList* textures);

    // Inline, as it runs for every polygon of an export.
    PlacedPolygon place(size_t polygonIndex) const {
        using objectmesh::recordIndex;
        const PolygonRecord& polygon = mesh_.polygons[polygonIndex];
        PlacedPolygon placed;
        const bool resolved =
            objectmesh::cornerIndices(mesh_, polygon, placed.vertices, placed.normals);
        const std::array<int32_t, 3>& v = placed.vertices;
        if (!resolved) {
            placed.fault = PolygonFault::UnresolvedReference;
        } else if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            placed.fault = PolygonFault::RepeatedVertex;
        } else {
            const int32_t slot =
                recordIndex<pak::kObjectTextureEntrySize>(polygon.textureRef, slotFaults_.size());
            if (slot < 0) {
                placed.fault = PolygonFault::TextureOutsideTable;
            } else {
                placed.fault = slotFaults_[static_cast<size_t>(slot)];
                placed.slot = placed.fault == PolygonFault::None ? slot : kUntexturedSlot;
            }
        }
        return placed;
    }

    // The package's texture that slot `slot` names: null for kUntexturedSlot and when the list
    // was not read.
    const TextureListEntry* texture(int32_t slot) const {
        return slot == kUntexturedSlot ? nullptr : textures_[static_cast<size_t>(slot)];
    }

  private:
    const ObjectMesh& mesh_;
    std::vector<PolygonFault> slotFaults_;  // None, EmptyTextureEntry or UnknownTexture
    std::vector<const TextureListEntry*> textures_;
};

// The faults of one object's polygons, counted by kind with the first polygon of each, for one
// warning line per kind instead of one per polygon.
class PolygonFaults {
  public:
    void add(PolygonFault fault, size_t polygonIndex) {
        Kind& kind = kinds_[static_cast<size_t>(fault)];
        if (kind.count++ == 0) {
            kind.first = polygonIndex;
        }
    }
    size_t count(PolygonFault fault) const { return kinds_[static_cast<size_t>(fault)].count; }

    // One line per kind that warrants a warning, in the order of PolygonFault, e.g.
    // `object row 2 ("SRBQ4"): 50 polygons name no texture of the table (first: polygon 1 at
    // offset 1135: texture reference 0 lies beyond the 0 entries of the texture table); they
    // are drawn untextured`.
    std::vector<std::string> lines(const ObjectMesh& mesh) const;

  private:
    struct Kind {
        size_t count = 0;
        size_t first = 0;
    };
    std::array<Kind, kPolygonFaultKinds> kinds_{};
};

// Places every polygon of `mesh`: calls `draw(polygonIndex, placed)` for each one that is drawn,
// in order, and gives the faults of all of them.
template <typename Draw>
PolygonFaults placeEveryPolygon(const PolygonPlacement& placement, const ObjectMesh& mesh,
                                Draw draw) {
    PolygonFaults faults;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        const PlacedPolygon placed = placement.place(p);
        if (placed.fault != PolygonFault::None) {
            faults.add(placed.fault, p);
            if (placed.leftOut()) {
                continue;
            }
        }
        draw(p, placed);
    }
    return faults;
}

}  // namespace pak
