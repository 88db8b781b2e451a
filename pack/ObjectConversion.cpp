/*
 * Maps a model object read from glTF back onto the package's object records. originalObject keeps
 * an ObjectMesh together with views of its record bytes and the order its blocks lie in. The
 * material helpers decide which texture name a primitive's polygons carry. packageCorners and
 * frameOf carry model values into package integers through an ObjectFrame. differenceFromOriginal
 * walks the model's triangles beside the original's polygons in export order, giving the first
 * kind of difference and counts of what changed. OriginalObject's views point into `package`,
 * which must outlive them.
 */
#include "pack/ObjectConversion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "model/OutputFrame.h"
#include "model/PolygonPlacement.h"
#include "pack/PackNames.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

// The record bytes of a block; none for an empty one, whose offset may be anything.
std::string_view block(std::string_view package, int64_t offset, size_t count, size_t size) {
    // substr throws std::out_of_range for an offset past the package's end.
    return count == 0 ? std::string_view()
                      : package.substr(static_cast<size_t>(offset), count * size);
}

}  // namespace

OriginalObject originalObject(ObjectMesh mesh, std::string_view package) {
    OriginalObject object;
    object.leading = package.substr(static_cast<size_t>(mesh.objectOffset), 8);
    object.textureTable =
        block(package, mesh.textureTableOffset, mesh.textures.size(), pak::kObjectTextureEntrySize);
    object.vertices =
        block(package, mesh.vertexOffset, mesh.vertices.size(), pak::kVertexRecordSize);
    object.normals = block(package, mesh.normalOffset, mesh.normals.size(), pak::kNormalRecordSize);
    object.polygons =
        block(package, mesh.polygonOffset, mesh.polygons.size(), pak::kPolygonRecordSize);
    // Pairs are ordered by offset, ties by the enum's value. For example, vertices at 300, normals
    // at 100 and polygons at 200 give Normals, Polygons, Vertices.
    std::array<std::pair<int64_t, PackedObject::Block>, 3> blocks{
        {{mesh.vertexOffset, PackedObject::Vertices},
         {mesh.normalOffset, PackedObject::Normals},
         {mesh.polygonOffset, PackedObject::Polygons}}};
    std::stable_sort(blocks.begin(), blocks.end());
    for (size_t b = 0; b < 3; ++b) {
        object.blockOrder[b] = blocks[b].second;
    }
    // The mesh is moved only after its offsets and sizes have been read above.
    object.mesh = std::move(mesh);
    return object;
}

const ModelMaterial* texturedMaterial(const ModelScene& scene, const ModelPrimitive& primitive) {
    if (!primitive.material) {
        return nullptr;
    }
    const ModelMaterial& material = scene.materials[*primitive.material];
    // The exports' plain material: polygons drawn untextured, such as those of an empty entry.
    return !material.image && material.name == kUntexturedMaterial ? nullptr : &material;
}

std::optional<std::string> textureNameOf(const ModelMaterial& material) {
    // "HULL.PCX", 8 Latin-1 characters, passes. An empty name, one over kTextureNameSize, one with
    // a NUL or one outside Latin-1 gives none.
    std::optional<std::string> latin1 = utf8ToLatin1(material.name);
    if (!latin1 || latin1->empty() || latin1->size() > pak::kTextureNameSize ||
        latin1->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return latin1;
}

std::optional<std::string> slotName(const ModelScene& scene, const ModelPrimitive& primitive,
                                    const FaultPlace& where) {
    const ModelMaterial* material = texturedMaterial(scene, primitive);
    if (!material) {
        return std::nullopt;
    }
    std::optional<std::string> name = textureNameOf(*material);
    // The primitive is textured but its name cannot be a texture's, so packing cannot go on.
    if (!name) {
        throw damaged(where, "the material \"" + material->name +
                                 "\" cannot name a texture: a texture name has 1 to 12 "
                                 "Latin-1 characters (such as HULL.PCX)");
    }
    return name;
}

namespace {

// The turn of `model`'s corners (either winding) whose first `values` values meet `original`'s;
// -1 when none does. 0-2 keep the winding, 3-5 turn it over.
int turnOf(const std::array<CornerValues, 3>& model, const std::array<CornerValues, 3>& original,
           size_t values = 5) {
    for (int turn = 0; turn < 6; ++turn) {
        bool same = true;
        for (int c = 0; c < 3 && same; ++c) {
            // Turns 0 to 2 rotate the corners; turns 3 to 5 reverse them. For example, turn 4
            // pairs original corners 0, 1, 2 with model corners 1, 0, 2. The lowest matching turn
            // wins.
            const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
            const CornerValues& a = model[static_cast<size_t>(at)];
            const CornerValues& b = original[static_cast<size_t>(c)];
            same =
                std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(values), b.begin());
        }
        if (same) {
            return turn;
        }
    }
    return -1;
}

// cos(0.1°) is about 0.9999985. A dot product of unit vectors at or above it means they are within
// a tenth of a degree.
const double kSameNormal = std::cos(0.1 * M_PI / 180.0);

}  // namespace

int cornerTurn(const std::array<CornerValues, 3>& model,
               const std::array<CornerValues, 3>& original, size_t values) {
    return turnOf(model, original, values);
}

bool sameNormal(const FrameVector& before, const std::array<float, 3>& after) {
    return before.x * after[0] + before.y * after[1] + before.z * after[2] >= kSameNormal;
}

std::optional<std::vector<PolygonIndices>> polygonsInExportOrder(const ObjectMesh& mesh) {
    std::map<int32_t, std::vector<PolygonIndices>> bySlot;
    // One polygon that findPolygonIndices rejects gives none for the whole mesh.
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        std::optional<PolygonIndices> indices = findPolygonIndices(mesh, p);
        if (!indices) {
            return std::nullopt;
        }
        bySlot[indices->materialSlot].push_back(*indices);
    }
    std::vector<PolygonIndices> ordered;
    ordered.reserve(mesh.polygons.size());
    // std::map walks the slots in ascending order. For example, polygons in slots 2, 0, 2 come out
    // as polygon 1, then 0, then 2.
    for (const auto& [slot, polygons] : bySlot) {
        ordered.insert(ordered.end(), polygons.begin(), polygons.end());
    }
    return ordered;
}

std::array<PackageCorner, 3> packageCorners(const ModelPrimitive& primitive, size_t triangle,
                                            const ObjectFrame& frame, const FaultPlace& where) {
    std::array<PackageCorner, 3> corners{};
    for (size_t c = 0; c < 3; ++c) {
        // The indices are assumed valid for positions and texCoords, which the scene checked when
        // it was made.
        const uint32_t index = primitive.indices[3 * triangle + c];
        const std::array<int32_t, 3> p = frame.position(primitive.positions[index], where);
        std::array<int32_t, 2> uv{0, 0};
        // Without texture coordinates every corner gets u and v of 0.
        if (!primitive.texCoords.empty()) {
            uv = frame.texCoord(primitive.texCoords[index], where);
        }
        corners[c] = {p[0], p[1], p[2], uv[0], uv[1]};
    }
    return corners;
}

double medianNormalLength(const ObjectMesh& mesh) {
    std::vector<double> lengths;
    for (const NormalRecord& n : mesh.normals) {
        const double x = n.nx, y = n.ny, z = n.nz;
        const double length = std::sqrt(x * x + y * y + z * z);
        // Zero-length normals are left out so they do not pull the median down.
        if (length > 0) {
            lengths.push_back(length);
        }
    }
    if (lengths.empty()) {
        return 0;
    }
    // nth_element puts the upper middle in place. For lengths 3, 5, 7, 9 it picks index 2, which
    // is 7. The result is rounded to a whole number.
    std::nth_element(lengths.begin(),
                     lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                     lengths.end());
    return std::round(lengths[lengths.size() / 2]);
}

ObjectFrame frameOf(const ObjectMesh& original, double scale, double fallbackNormalLength,
                    int64_t newTexCoordRange) {
    ObjectFrame frame;
    frame.scale = scale;
    frame.range = TextureRange::of(original.vertices);
    frame.newTexCoordRange = newTexCoordRange;
    const double median = medianNormalLength(original);
    // A mesh with no non-zero normal takes the fallback length.
    frame.normalLength = median > 0 ? median : fallbackNormalLength;
    return frame;
}

namespace {

// The turn of `model`'s corners that meets `original`'s best: all five values, else the
// positions, else the most corners whose positions meet (the first such turn).
int bestTurnOf(const std::array<CornerValues, 3>& model,
               const std::array<CornerValues, 3>& original) {
    // Tries a full match, then positions only. Failing both, it takes the turn where the most
    // corners' positions meet.
    if (const int turn = turnOf(model, original); turn >= 0) {
        return turn;
    }
    if (const int turn = turnOf(model, original, 3); turn >= 0) {
        return turn;
    }
    int best = 0, bestMet = -1;
    for (int turn = 0; turn < 6; ++turn) {
        int met = 0;
        for (int c = 0; c < 3; ++c) {
            const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
            const CornerValues& a = model[static_cast<size_t>(at)];
            const CornerValues& b = original[static_cast<size_t>(c)];
            met += std::equal(a.begin(), a.begin() + 3, b.begin()) ? 1 : 0;
        }
        // The strict comparison keeps the first turn on a tie. When no corner meets, turn 0 wins,
        // since bestMet starts at -1.
        if (met > bestMet) {
            best = turn, bestMet = met;
        }
    }
    return best;
}

// Marks `index` of `marked` and counts it once.
void markOnce(std::vector<bool>& marked, size_t index, size_t& count) {
    // An index outside the table is ignored, and an index already marked is not counted again.
    if (index < marked.size() && !marked[index]) {
        marked[index] = true;
        ++count;
    }
}

}  // namespace

ObjectDifference differenceFromOriginal(const ModelObject& object, const ModelScene& scene,
                                        const ObjectMesh& original, const ObjectFrame& frame) {
    using Kind = ObjectDifference::Kind;
    // The original's polygons in the export's order: by texture slot, each in file order.
    std::map<int32_t, std::vector<PolygonIndices>> bySlot;
    for (size_t p = 0; p < original.polygons.size(); ++p) {
        std::optional<PolygonIndices> indices = findPolygonIndices(original, p);
        if (!indices) {
            return {Kind::Triangles, std::nullopt};  // the export left it out
        }
        bySlot[indices->materialSlot].push_back(*indices);
    }
    // Equal counts also guarantee that the slot walk below never runs past the last slot.
    if (object.triangles() != original.polygons.size()) {
        return {Kind::Triangles, std::nullopt};
    }
    ObjectDifference difference;
    // Only the first difference sets the kind and the triangle; later ones only add to the counts.
    auto differs = [&difference](Kind kind, size_t triangle) {
        if (difference.kind == Kind::None) {
            difference.kind = kind;
            difference.triangle = triangle;
        }
    };
    // Per-record marks, so a vertex or normal shared by several triangles is counted once.
    std::vector<bool> moved(original.vertices.size()), remapped(original.vertices.size()),
        turned(original.normals.size());
    auto slot = bySlot.begin();
    size_t inSlot = 0;
    size_t triangle = 0;  // of the model object
    for (const ModelPrimitive& primitive : object.primitives) {
        const ModelMaterial* material = texturedMaterial(scene, primitive);
        const std::optional<std::string> name =
            material ? textureNameOf(*material) : std::optional<std::string>();
        for (size_t t = 0; t < primitive.indices.size() / 3; ++t, ++triangle) {
            // Every slot in the map holds at least one polygon, so this moves to the next slot
            // only at a slot's end.
            while (inSlot == slot->second.size()) {
                ++slot, inSlot = 0;
            }
            const PolygonIndices& polygon = slot->second[inSlot++];
            const std::string_view slotTexture =
                original.textureName(static_cast<size_t>(polygon.materialSlot));
            // A textured primitive differs when its name is invalid or is not the slot's texture.
            // An untextured one differs when the slot names any texture.
            if (material ? !name || *name != slotTexture : !slotTexture.empty()) {
                differs(Kind::Texture, triangle);
                ++difference.texturesChanged;
            }
            std::array<CornerValues, 3> was{}, now{};
            for (size_t c = 0; c < 3; ++c) {
                const VertexRecord& v = original.vertices[static_cast<size_t>(polygon.vertices[c])];
                for (size_t k = 0; const int32_t value : {v.x, v.y, v.z, v.u, v.v}) {
                    was[c][k++] = value;
                }
                const uint32_t index = primitive.indices[3 * t + c];
                const std::array<double, 3> p = frame.positionValues(primitive.positions[index]);
                std::array<double, 2> uv{0, 0};
                if (!primitive.texCoords.empty()) {
                    uv = frame.texCoordValues(primitive.texCoords[index]);
                }
                now[c] = {p[0], p[1], p[2], uv[0], uv[1]};
                // Model values are rounded to the nearest integer so that they compare with the
                // package's integer records.
                for (double& value : now[c]) {
                    value = std::nearbyint(value);
                }
            }
            if (turnOf(now, was) < 0) {
                // When positions still meet in some turn, only the texture coordinates differ;
                // otherwise the positions do.
                differs(turnOf(now, was, 3) < 0 ? Kind::Positions : Kind::TexCoords, triangle);
            }
            // The closest turn pairs the corners for counting even when no turn matches fully.
            const int turn = bestTurnOf(now, was);
            for (int c = 0; c < 3; ++c) {
                const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
                const CornerValues& a = now[static_cast<size_t>(at)];
                const CornerValues& b = was[static_cast<size_t>(c)];
                const size_t vertex = static_cast<size_t>(polygon.vertices[static_cast<size_t>(c)]);
                if (!std::equal(a.begin(), a.begin() + 3, b.begin())) {
                    markOnce(moved, vertex, difference.positionsMoved);
                    difference.largestMove = std::max(
                        difference.largestMove, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                }
                if (a[3] != b[3] || a[4] != b[4]) {
                    markOnce(remapped, vertex, difference.texCoordsChanged);
                }
            }
            // A model without normals gives no normal comparison.
            if (primitive.normals.empty()) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
                const size_t normal = static_cast<size_t>(polygon.normals[static_cast<size_t>(c)]);
                const std::optional<FrameVector> before =
                    normalInOutputFrame(original.normals[normal]);
                if (!before) {
                    continue;  // the export gave it the face's normal
                }
                // The model normal is taken from the same turned corner whose position was paired
                // above.
                const std::array<float, 3>& after =
                    primitive.normals[primitive.indices[3 * t + static_cast<size_t>(at)]];
                if (before->x * after[0] + before->y * after[1] + before->z * after[2] <
                    kSameNormal) {
                    differs(Kind::Normals, triangle);
                    markOnce(turned, normal, difference.normalsChanged);
                }
            }
        }
    }
    return difference;
}

}  // namespace pak
