#pragma once

// A model object turned back into a package object through the inverse of the modern export's
// frame (ObjectFrame).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/ObjectMesh.h"
#include "model/OutputFrame.h"
#include "pack/ModelScene.h"
#include "pack/PackageRecords.h"
#include "util/Errors.h"

namespace pak {

// A group object as read, with the raw bytes of its records: what a rebuilt object keeps of the
// fields the reader does not interpret.
struct OriginalObject {
    ObjectMesh mesh;
    std::string leading;  // the record's first 8 bytes
    std::string textureTable;
    std::string vertices;
    std::string normals;
    std::string polygons;
    std::array<PackedObject::Block, 3> blockOrder{};
};

// The texture name a primitive's material gives its polygons: none without a material. A name
// that no texture can have throws a PakError placed at `where`.
std::optional<std::string> slotName(const ModelScene& scene, const ModelPrimitive& primitive,
                                    const FaultPlace& where);

// A corner in the package's integers: x, y, z, u, v.
using PackageCorner = std::array<int32_t, 5>;

// The corners of triangle `triangle` of `primitive` through `frame`.
std::array<PackageCorner, 3> packageCorners(const ModelPrimitive& primitive, size_t triangle,
                                            const ObjectFrame& frame, const FaultPlace& where);

// The frame of `original`: its texture range and its normals' median length (`fallback` when it
// has no normal that is not zero).
ObjectFrame frameOf(const ObjectMesh& original, double scale, double fallbackNormalLength,
                    int64_t newTexCoordRange);

// The median length of the normals that are not zero; 0 when there are none.
double medianNormalLength(const ObjectMesh& mesh);

// True when `object` holds the triangles of `original` as the export writes them: in the same
// order by texture slot, each with the same integer positions and texture coordinates (corners
// in any turn or winding), the same material and normals within a tenth of a degree.
bool sameAsOriginal(const ModelObject& object, const ModelScene& scene, const ObjectMesh& original,
                    const ObjectFrame& frame);

// The object record for `object`: `original`'s fields kept where the reader does not interpret
// them (none for a new object), the texture table extended by the materials it lacks, shared
// vertices and normals. Throws a PakError placed at `where` for a value beyond the format.
PackedObject rebuildObject(const ModelObject& object, const ModelScene& scene,
                           const OriginalObject* original, std::string_view nameField,
                           const ObjectFrame& frame, const FaultPlace& where);

}  // namespace pak
