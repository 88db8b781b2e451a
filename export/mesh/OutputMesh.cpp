/*
 * Builds one object into per-slot primitives: all vertex positions, normals and texture
 * coordinates are converted into the room first, each placed triangle then goes to its slot's
 * primitive with its corners shared through SharedCorners, and the primitives are finally sorted
 * by slot. Primitives and scratch arrays of the previous call are reused, so passing the same
 * OutputMesh for every object keeps their room.
 */
#include "export/mesh/OutputMesh.h"

#include <algorithm>
#include <optional>

#include "model/ObjectMesh.h"
#include "model/PolygonPlacement.h"

namespace pak {

namespace {

// Marks no vertex made yet in SharedCorners and no primitive yet in primitiveOfSlot.
constexpr uint32_t kNone = 0xFFFFFFFF;
// Marks a corner that took its face's normal: such corners are shared within their face only.
constexpr uint32_t kFaceNormal = 0x80000000;

// The vertex of the corner of vertex record `vertexNo` with the normal that `normalKey` names,
// and whether it is a new one.
std::pair<uint32_t, bool> shareCorner(SharedCorners& shared, int32_t vertexNo, uint32_t normalKey) {
    // A record's vertices form a chain from its newest back through previous: with vertices 0 (key
    // 2) and 1 (key 7) made from record 5, last[5] is 1 and a corner of record 5 with key 2 finds
    // vertex 0 on the second step.
    uint32_t& last = shared.last[static_cast<size_t>(vertexNo)];
    for (uint32_t made = last; made != kNone; made = shared.made[made].previous) {
        if (shared.made[made].normalKey == normalKey) {
            return {made, false};
        }
    }
    // The index in made equals the index in the primitive's arrays, since the caller appends one
    // vertex for each new one.
    const auto made = static_cast<uint32_t>(shared.made.size());
    shared.made.push_back({last, normalKey});
    last = made;
    return {made, true};
}

// Widens the bounds of `primitive` by vertex `vertexNo` (its first: 0) at `p`.
void widenBounds(OutputPrimitive& primitive, uint32_t vertexNo, const FrameVector& p) {
    if (vertexNo == 0) {
        primitive.min = primitive.max = p;
        return;
    }
    primitive.min = {std::min(primitive.min.x, p.x), std::min(primitive.min.y, p.y),
                     std::min(primitive.min.z, p.z)};
    primitive.max = {std::max(primitive.max.x, p.x), std::max(primitive.max.y, p.y),
                     std::max(primitive.max.z, p.z)};
}

}  // namespace

void buildOutputMesh(const ObjectMesh& mesh, const TextureList* textures, double scale,
                     OutputMesh& out, WarningList& problems) {
    // The primitives of the last object keep their room for this one's.
    for (OutputPrimitive& primitive : out.primitives) {
        // Cleared arrays keep their capacity for the primitive that reuses them.
        primitive.positions.clear();
        primitive.normals.clear();
        primitive.texCoords.clear();
        primitive.indices.clear();
        out.spare.push_back(std::move(primitive));
    }
    out.primitives.clear();
    out.triangles = 0;
    OutputMeshRoom& room = out.room;

    room.positions.clear();
    for (const VertexRecord& vertex : mesh.vertices) {
        room.positions.push_back(positionInOutputFrame(vertex, scale));
    }
    room.normals.clear();
    for (const NormalRecord& normal : mesh.normals) {
        room.normals.push_back(normalInOutputFrame(normal));
    }
    room.texCoords.clear();
    texCoordsInOutputFrame(mesh.vertices, room.texCoords);

    // The untextured primitive's place comes after the slots'.
    const size_t untexturedPlace = mesh.textures.size();
    // A primitive is made only when a triangle of its slot appears, so a slot without triangles
    // gives none.
    room.primitiveOfSlot.assign(mesh.textures.size() + 1, kNone);
    const PolygonPlacement placement(mesh, textures);
    const PolygonFaults faults =
        placeEveryPolygon(placement, mesh, [&](size_t p, const PlacedPolygon& placed) {
            std::array<FrameVector, 3> corners;
            std::array<FrameVector, 3> cornerNormals;
            std::array<bool, 3> hasNormal{};
            for (size_t c = 0; c < 3; ++c) {
                corners[c] = room.positions[static_cast<size_t>(placed.vertices[c])];
                const auto& normal = room.normals[static_cast<size_t>(placed.normals[c])];
                hasNormal[c] = normal.has_value();
                cornerNormals[c] = normal.value_or(FrameVector{});
            }
            std::array<size_t, 3> order{0, 1, 2};
            // Swapping two corners reverses the winding.
            if (windsAgainstNormals(corners[0], corners[1], corners[2], cornerNormals)) {
                order = {0, 2, 1};
            }
            // Only a corner without a normal of its own needs the face's.
            std::optional<FrameVector> ownNormal;
            if ((!hasNormal[0] || !hasNormal[1] || !hasNormal[2])) {
                // Taken in the final winding order, so it points to the side the triangle faces.
                ownNormal = faceNormal(corners[order[0]], corners[order[1]], corners[order[2]]);
            }
            const size_t slot =
                placed.slot == kUntexturedSlot ? untexturedPlace : static_cast<size_t>(placed.slot);
            uint32_t& place = room.primitiveOfSlot[slot];
            if (place == kNone) {
                place = static_cast<uint32_t>(out.primitives.size());
                if (out.spare.empty()) {
                    out.primitives.emplace_back();
                } else {
                    out.primitives.push_back(std::move(out.spare.back()));
                    out.spare.pop_back();
                }
                out.primitives.back().materialSlot = placed.slot;
                out.primitives.back().texture = placement.texture(placed.slot);
                // shared only grows and keeps its entries between objects; last is sized to this
                // object's vertex records.
                if (room.shared.size() <= place) {
                    room.shared.emplace_back();
                }
                room.shared[place].last.assign(mesh.vertices.size(), kNone);
                room.shared[place].made.clear();
            }
            OutputPrimitive& primitive = out.primitives[place];
            SharedCorners& shared = room.shared[place];
            for (size_t c : order) {
                const int32_t vertexNo = placed.vertices[c];
                // With its own normal a corner is keyed by its normal record and shared across
                // polygons; without, by the polygon number with kFaceNormal set, so it is shared
                // within polygon p only.
                const uint32_t normalKey = hasNormal[c] ? static_cast<uint32_t>(placed.normals[c])
                                                        : kFaceNormal | static_cast<uint32_t>(p);
                auto [made, isNew] = shareCorner(shared, vertexNo, normalKey);
                if (isNew) {
                    widenBounds(primitive, made, corners[c]);
                    primitive.positions.push_back(corners[c]);
                    primitive.normals.push_back(
                        hasNormal[c] ? cornerNormals[c] : ownNormal.value_or(FrameVector{0, 1, 0}));
                    primitive.texCoords.push_back(room.texCoords[static_cast<size_t>(vertexNo)]);
                }
                // Every corner adds an index, new vertex or not, in the chosen winding order.
                primitive.indices.push_back(made);
            }
            ++out.triangles;
        });
    // Slot order keeps the primitives in the order the object's texture table gives, the
    // untextured one last.
    std::sort(out.primitives.begin(), out.primitives.end(),
              [](const OutputPrimitive& a, const OutputPrimitive& b) {
                  // Compared as unsigned, a negative slot value sorts after every non-negative
                  // one.
                  return static_cast<uint32_t>(a.materialSlot) <
                         static_cast<uint32_t>(b.materialSlot);
              });
    // Faults are gathered during placement and reported once the object is built.
    for (std::string& line : faults.lines(mesh)) {
        problems.add(std::move(line));
    }
}

}  // namespace pak
