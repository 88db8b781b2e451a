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

std::optional<std::string> slotName(const ModelScene& scene, const ModelPrimitive& primitive,
                                    const FaultPlace& where) {
    if (!primitive.material) {
        return std::nullopt;
    }
    const ModelMaterial& material = scene.materials[*primitive.material];
    // The exports' plain material: polygons drawn untextured, such as those of an empty entry.
    if (!material.image && material.name == kUntexturedMaterial) {
        return std::nullopt;
    }
    const std::string& name = material.name;
    std::optional<std::string> latin1 = utf8ToLatin1(name);
    if (!latin1 || latin1->empty() || latin1->size() > pak::kTextureNameSize ||
        latin1->find('\0') != std::string::npos) {
        throw PakError(where, "the material \"" + name +
                                  "\" cannot name a texture: a texture name has 1 to 12 "
                                  "Latin-1 characters (such as HULL.PCX)");
    }
    return latin1;
}

namespace {

// The turn of `model`'s corners (either winding) that meets `original`'s; -1 when none does.
// 0-2 keep the winding, 3-5 turn it over.
int turnOf(const std::array<PackageCorner, 3>& model,
           const std::array<PackageCorner, 3>& original) {
    for (int turn = 0; turn < 6; ++turn) {
        bool same = true;
        for (int c = 0; c < 3 && same; ++c) {
            const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
            same = model[static_cast<size_t>(at)] == original[static_cast<size_t>(c)];
        }
        if (same) {
            return turn;
        }
    }
    return -1;
}

const double kSameNormal = std::cos(0.1 * M_PI / 180.0);

}  // namespace

std::array<PackageCorner, 3> packageCorners(const ModelPrimitive& primitive, size_t triangle,
                                            const ObjectFrame& frame, const FaultPlace& where) {
    std::array<PackageCorner, 3> corners{};
    for (size_t c = 0; c < 3; ++c) {
        const uint32_t index = primitive.indices[3 * triangle + c];
        const std::array<int32_t, 3> p = frame.position(primitive.positions[index], where);
        std::array<int32_t, 2> uv{0, 0};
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
        if (length > 0) {
            lengths.push_back(length);
        }
    }
    if (lengths.empty()) {
        return 0;
    }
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
    frame.normalLength = median > 0 ? median : fallbackNormalLength;
    return frame;
}

bool sameAsOriginal(const ModelObject& object, const ModelScene& scene, const ObjectMesh& original,
                    const ObjectFrame& frame) {
    // The original's polygons in the export's order: by texture slot, each in file order.
    std::map<int32_t, std::vector<PolygonIndices>> bySlot;
    for (size_t p = 0; p < original.polygons.size(); ++p) {
        std::optional<PolygonIndices> indices = findPolygonIndices(original, p);
        if (!indices) {
            return false;  // the export left it out; the object cannot be the same
        }
        bySlot[indices->materialSlot].push_back(*indices);
    }
    if (object.triangles() != original.polygons.size()) {
        return false;
    }
    auto slot = bySlot.begin();
    size_t inSlot = 0;
    try {
        for (const ModelPrimitive& primitive : object.primitives) {
            if (primitive.indices.size() < 3) {
                continue;  // no triangle to meet a slot
            }
            const std::optional<std::string> name = slotName(scene, primitive, {});
            for (size_t t = 0; t < primitive.indices.size() / 3; ++t) {
                while (inSlot == slot->second.size()) {
                    ++slot, inSlot = 0;
                }
                const PolygonIndices& polygon = slot->second[inSlot++];
                const std::string_view slotTexture =
                    original.textureName(static_cast<size_t>(polygon.materialSlot));
                if (name ? *name != slotTexture : !slotTexture.empty()) {
                    return false;
                }
                std::array<PackageCorner, 3> corners{};
                for (size_t c = 0; c < 3; ++c) {
                    const VertexRecord& v =
                        original.vertices[static_cast<size_t>(polygon.vertices[c])];
                    corners[c] = {v.x, v.y, v.z, v.u, v.v};
                }
                const int turn = turnOf(packageCorners(primitive, t, frame, {}), corners);
                if (turn < 0) {
                    return false;
                }
                if (primitive.normals.empty()) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const int at = turn < 3 ? (c + turn) % 3 : (turn - c + 3) % 3;
                    const std::optional<FrameVector> was = normalInOutputFrame(
                        original
                            .normals[static_cast<size_t>(polygon.normals[static_cast<size_t>(c)])]);
                    if (!was) {
                        continue;  // the export gave it the face's normal
                    }
                    const std::array<float, 3>& now =
                        primitive.normals[primitive.indices[3 * t + static_cast<size_t>(at)]];
                    if (was->x * now[0] + was->y * now[1] + was->z * now[2] < kSameNormal) {
                        return false;
                    }
                }
            }
        }
    } catch (const PakError&) {
        return false;  // a value beyond the package's integers, or a material no texture can
                       // be named after, is no original's
    }
    return true;
}

}  // namespace pak
