#pragma once

// A model object turned back into a package object through the inverse of the modern export's
// frame (ObjectFrame).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Views of the original package's bytes.
    std::string_view leading;  // the record's first 8 bytes
    std::string_view textureTable;
    std::string_view vertices;
    std::string_view normals;
    std::string_view polygons;
    std::array<PackedObject::Block, 3> blockOrder{};
};

// `mesh` with its records' bytes in `package`, the original's bytes it was read from.
OriginalObject originalObject(ObjectMesh mesh, std::string_view package);

// The material whose texture a primitive's polygons show; null when they are drawn untextured.
const ModelMaterial* texturedMaterial(const ModelScene& scene, const ModelPrimitive& primitive);

// The material's name as a texture's (1 to 12 Latin-1 characters, no NUL); none when no texture
// can have it.
std::optional<std::string> textureNameOf(const ModelMaterial& material);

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

// A corner's x, y, z, u, v in the package's units, before they are checked against 32 bits.
using CornerValues = std::array<double, 5>;

// Corner `c` of a triangle seen in turn `turn`: 0-2 keep the winding, 3-5 turn it over.
constexpr int turnedCorner(int turn, int c) {
    return turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
}

// The turn of `model`'s corners (either winding) whose first `values` values meet
// `original`'s; -1 when none does.
int cornerTurn(const std::array<CornerValues, 3>& model,
               const std::array<CornerValues, 3>& original, size_t values = 5);

// Whether two unit normals lie within a tenth of a degree of each other.
bool sameNormal(const FrameVector& before, const std::array<float, 3>& after);

// The polygons of `mesh` in the order the export writes them: by texture slot, each in file
// order. None when the export leaves a polygon out (a reference that is no whole record).
std::optional<std::vector<PolygonIndices>> polygonsInExportOrder(const ObjectMesh& mesh);

// What first differs between a model object and the original object it matched, taking the
// original's triangles as the export writes them: in order by texture slot, each with its
// integer positions and texture coordinates (corners in any turn or winding), its texture and
// its normals (within a tenth of a degree).
struct ObjectDifference {
    enum class Kind {
        None,
        Triangles,  // another number of triangles, or a polygon the export leaves out
        Texture,
        Positions,
        TexCoords,
        Normals
    };
    Kind kind = Kind::None;
    // The model object's triangle (counted over its primitives) that differs; none for Triangles.
    std::optional<size_t> triangle;

    // How much differs, counted over the whole object once its triangles meet the original's
    // one for one (not counted for Triangles): the original's vertices whose position or
    // texture coordinates changed, the largest distance a position moved (package units), the
    // original's normals that turned and the triangles that show another texture.
    size_t positionsMoved = 0;
    double largestMove = 0;
    size_t texCoordsChanged = 0;
    size_t normalsChanged = 0;
    size_t texturesChanged = 0;

    bool operator==(const ObjectDifference&) const = default;
};

ObjectDifference differenceFromOriginal(const ModelObject& object, const ModelScene& scene,
                                        const ObjectMesh& original, const ObjectFrame& frame);

// The object record for `object`: `original`'s fields kept where the reader does not interpret
// them (none for a new object), the texture table extended by the materials it lacks, shared
// vertices and normals. Throws a PakError placed at `where` for a value beyond the format.
PackedObject rebuildObject(const ModelObject& object, const ModelScene& scene,
                           const OriginalObject* original, std::string_view nameField,
                           const ObjectFrame& frame, const FaultPlace& where);

}  // namespace pak
