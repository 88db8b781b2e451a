#include "export/OutputMesh.h"

#include <algorithm>
#include <map>
#include <optional>

#include "model/ObjectMesh.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
// Marks a corner that took its face's normal: such corners are shared within their face only.
constexpr uint32_t kFaceNormal = 0x80000000;

// The vertices of one primitive so far, found by vertex record: for each record the last
// vertex made from it, and from each vertex the one made before it from the same record.
struct SharedVertices {
    explicit SharedVertices(size_t vertexRecords) : last(vertexRecords, kNone) {}
    std::vector<uint32_t> last;
    std::vector<uint32_t> previous;
    std::vector<uint32_t> normalKey;
};

// The vertex of the corner of vertex record `vertexNo` with the normal that `normalKey` names,
// and whether it is a new one.
std::pair<uint32_t, bool> shareCorner(SharedVertices& shared, int32_t vertexNo,
                                      uint32_t normalKey) {
    uint32_t& last = shared.last[static_cast<size_t>(vertexNo)];
    for (uint32_t made = last; made != kNone; made = shared.previous[made]) {
        if (shared.normalKey[made] == normalKey) {
            return {made, false};
        }
    }
    const auto made = static_cast<uint32_t>(shared.previous.size());
    shared.previous.push_back(last);
    shared.normalKey.push_back(normalKey);
    last = made;
    return {made, true};
}

void widenBounds(OutputPrimitive& primitive, const FrameVector& p) {
    if (primitive.vertexCount == 1) {
        primitive.min = primitive.max = p;
        return;
    }
    primitive.min = {std::min(primitive.min.x, p.x), std::min(primitive.min.y, p.y),
                     std::min(primitive.min.z, p.z)};
    primitive.max = {std::max(primitive.max.x, p.x), std::max(primitive.max.y, p.y),
                     std::max(primitive.max.z, p.z)};
}

}  // namespace

namespace {

enum class Making { Vertices, CountsOnly };

void makeOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out, WarningList& problems,
                    Making making) {
    // The primitives of the last object keep their room for this one's: large blocks allocated
    // and freed per object cost more in page faults than the work itself.
    for (OutputPrimitive& primitive : out.primitives) {
        primitive.vertices.clear();
        primitive.indices.clear();
        out.spare.push_back(std::move(primitive));
    }
    out.primitives.clear();
    out.triangles = 0;

    std::vector<FrameVector> positions;
    positions.reserve(mesh.vertices.size());
    for (const VertexRecord& vertex : mesh.vertices) {
        positions.push_back(positionInOutputFrame(vertex, scale));
    }
    std::vector<std::optional<FrameVector>> normals;
    normals.reserve(mesh.normals.size());
    for (const NormalRecord& normal : mesh.normals) {
        normals.push_back(normalInOutputFrame(normal));
    }
    const bool makeVertices = making == Making::Vertices;
    const std::vector<FrameTexCoord> texCoords =
        makeVertices ? texCoordsInOutputFrame(mesh.vertices) : std::vector<FrameTexCoord>{};

    std::map<int32_t, size_t> polygonsOfReference;
    for (const PolygonRecord& polygon : mesh.polygons) {
        ++polygonsOfReference[polygon.textureRef];
    }
    std::map<int32_t, size_t> primitiveOfSlot;
    std::vector<SharedVertices> shared;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        const std::optional<PolygonIndices> found = findPolygonIndices(mesh, p);
        if (!found) {
            problems.addMade([&] {
                return std::string(polygonReferenceError(mesh, p).what()) +
                       "; the polygon is left out";
            });
            continue;
        }
        const PolygonIndices& indices = *found;
        std::array<FrameVector, 3> corners;
        std::array<FrameVector, 3> cornerNormals;
        std::array<bool, 3> hasNormal{};
        for (size_t c = 0; c < 3; ++c) {
            corners[c] = positions[static_cast<size_t>(indices.vertices[c])];
            const auto& normal = normals[static_cast<size_t>(indices.normals[c])];
            hasNormal[c] = normal.has_value();
            cornerNormals[c] = normal.value_or(FrameVector{});
        }
        std::array<size_t, 3> order{0, 1, 2};
        if (makeVertices &&
            windsAgainstNormals(corners[0], corners[1], corners[2], cornerNormals)) {
            order = {0, 2, 1};
        }
        // Only a corner without a normal of its own needs the face's.
        std::optional<FrameVector> ownNormal;
        if (makeVertices && (!hasNormal[0] || !hasNormal[1] || !hasNormal[2])) {
            ownNormal = faceNormal(corners[order[0]], corners[order[1]], corners[order[2]]);
        }
        // Slot order keeps the primitives in the order the object's texture table gives.
        auto [place, added] = primitiveOfSlot.try_emplace(indices.materialSlot, 0);
        if (added) {
            place->second = out.primitives.size();
            if (out.spare.empty()) {
                out.primitives.emplace_back();
            } else {
                out.primitives.push_back(std::move(out.spare.back()));
                out.spare.pop_back();
                out.primitives.back().vertexCount = 0;
                out.primitives.back().indexCount = 0;
            }
            out.primitives.back().materialSlot = indices.materialSlot;
            // Room for every corner of the slot's polygons at once: growing is most of the work.
            if (makeVertices) {
                const size_t corners = 3 * polygonsOfReference[mesh.polygons[p].textureRef];
                out.primitives.back().vertices.reserve(corners);
                out.primitives.back().indices.reserve(corners);
            }
            shared.emplace_back(mesh.vertices.size());
        }
        OutputPrimitive& primitive = out.primitives[place->second];
        for (size_t c : order) {
            const int32_t vertexNo = indices.vertices[c];
            const uint32_t normalKey = hasNormal[c] ? static_cast<uint32_t>(indices.normals[c])
                                                    : kFaceNormal | static_cast<uint32_t>(p);
            auto [made, isNew] = shareCorner(shared[place->second], vertexNo, normalKey);
            ++primitive.indexCount;
            if (isNew) {
                ++primitive.vertexCount;
                widenBounds(primitive, corners[c]);
            }
            if (!makeVertices) {
                continue;
            }
            if (isNew) {
                FrameVector normal =
                    hasNormal[c] ? cornerNormals[c] : ownNormal.value_or(FrameVector{0, 1, 0});
                primitive.vertices.push_back(
                    {corners[c], normal, texCoords[static_cast<size_t>(vertexNo)]});
            }
            primitive.indices.push_back(made);
        }
        ++out.triangles;
    }
    std::sort(out.primitives.begin(), out.primitives.end(),
              [](const OutputPrimitive& a, const OutputPrimitive& b) {
                  return a.materialSlot < b.materialSlot;
              });
}

}  // namespace

void buildOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out, WarningList& problems) {
    makeOutputMesh(mesh, scale, out, problems, Making::Vertices);
}

void measureOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out,
                       WarningList& problems) {
    makeOutputMesh(mesh, scale, out, problems, Making::CountsOnly);
}
