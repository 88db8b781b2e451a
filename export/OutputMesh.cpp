#include "export/OutputMesh.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <unordered_map>

#include "model/ObjectMesh.h"

namespace {

using VertexKey = std::array<uint32_t, 8>;

VertexKey keyOf(const OutputVertex& vertex) {
    const float values[8] = {vertex.position.x, vertex.position.y, vertex.position.z,
                             vertex.normal.x,   vertex.normal.y,   vertex.normal.z,
                             vertex.texCoord.u, vertex.texCoord.v};
    VertexKey key;
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = std::bit_cast<uint32_t>(values[i]);
    }
    return key;
}

struct VertexKeyHash {
    size_t operator()(const VertexKey& key) const {
        uint64_t hash = 1469598103934665603ULL;
        for (uint32_t word : key) {
            hash = (hash ^ word) * 1099511628211ULL;
        }
        return static_cast<size_t>(hash);
    }
};

// The vertices of one primitive so far, by value.
using SharedVertices = std::unordered_map<VertexKey, uint32_t, VertexKeyHash>;

void addCorner(OutputPrimitive& primitive, SharedVertices& shared, const OutputVertex& vertex) {
    auto [place, added] =
        shared.try_emplace(keyOf(vertex), static_cast<uint32_t>(primitive.vertices.size()));
    if (added) {
        primitive.vertices.push_back(vertex);
    }
    primitive.indices.push_back(place->second);
}

void setBounds(OutputPrimitive& primitive) {
    primitive.min = primitive.max = primitive.vertices.front().position;
    for (const OutputVertex& vertex : primitive.vertices) {
        const FrameVector& p = vertex.position;
        primitive.min = {std::min(primitive.min.x, p.x), std::min(primitive.min.y, p.y),
                         std::min(primitive.min.z, p.z)};
        primitive.max = {std::max(primitive.max.x, p.x), std::max(primitive.max.y, p.y),
                         std::max(primitive.max.z, p.z)};
    }
}

}  // namespace

void buildOutputMesh(const ObjectMesh& mesh, double scale, OutputMesh& out,
                     std::vector<std::string>& problems) {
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
    const std::vector<FrameTexCoord> texCoords = texCoordsInOutputFrame(mesh.vertices);

    std::map<int32_t, size_t> primitiveOfSlot;
    std::vector<SharedVertices> shared;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        PolygonIndices indices;
        try {
            indices = polygonIndices(mesh, p);
        } catch (const PolygonReferenceError& error) {
            problems.push_back(std::string(error.what()) + "; the polygon is left out");
            continue;
        }
        std::array<FrameVector, 3> corners;
        std::array<FrameVector, 3> cornerNormals;
        std::array<bool, 3> hasNormal{};
        for (size_t c = 0; c < 3; ++c) {
            corners[c] = positions[static_cast<size_t>(indices.vertices[c])];
            const auto& normal = normals[static_cast<size_t>(indices.normals[c])];
            hasNormal[c] = normal.has_value();
            cornerNormals[c] = normal.value_or(FrameVector{});
        }
        std::optional<FrameVector> ownNormal = faceNormal(corners[0], corners[1], corners[2]);
        std::array<size_t, 3> order{0, 1, 2};
        if (windsAgainstNormals(corners[0], corners[1], corners[2], cornerNormals)) {
            order = {0, 2, 1};
            if (ownNormal) {
                *ownNormal = {-ownNormal->x, -ownNormal->y, -ownNormal->z};
            }
        }
        // Slot order keeps the primitives in the order the object's texture table gives.
        auto [place, added] = primitiveOfSlot.try_emplace(indices.materialSlot, 0);
        if (added) {
            place->second = out.primitives.size();
            out.primitives.push_back({});
            out.primitives.back().materialSlot = indices.materialSlot;
            shared.emplace_back();
        }
        OutputPrimitive& primitive = out.primitives[place->second];
        for (size_t c : order) {
            const int32_t vertexNo = indices.vertices[c];
            FrameVector normal =
                hasNormal[c] ? cornerNormals[c] : ownNormal.value_or(FrameVector{0, 1, 0});
            addCorner(primitive, shared[place->second],
                      {corners[c], normal, texCoords[static_cast<size_t>(vertexNo)]});
        }
        ++out.triangles;
    }
    for (OutputPrimitive& primitive : out.primitives) {
        setBounds(primitive);
    }
    std::sort(out.primitives.begin(), out.primitives.end(),
              [](const OutputPrimitive& a, const OutputPrimitive& b) {
                  return a.materialSlot < b.materialSlot;
              });
}
