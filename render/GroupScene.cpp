/*
 * Builds a GroupScene from one group of a package. The texture list is decoded first, so a
 * triangle's texture can be named by its position in that list. Then each object of the group is
 * read and its placed polygons are appended as output-frame triangles. A texture or object that
 * fails becomes a line in `problems` and the rest goes on. The counts cover only objects that were
 * read whole.
 */
#include "render/GroupScene.h"

#include <optional>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "model/PolygonPlacement.h"
#include "model/TextureImage.h"

namespace pak {

namespace {

// Decodes every texture of the list, one scene texture per entry in the list's order; a texture
// that cannot be decoded keeps its problem. Gives the list, or nothing when it cannot be read.
std::optional<TextureList> readTextures(PakReader& pak, const PakHeader& header,
                                        GroupScene& group) {
    // Stays empty when the list itself cannot be read; every object is then placed with a null
    // list.
    std::optional<TextureList> list;
    try {
        list = TextureList::read(pak, header.textureListOffset);
    } catch (const PakError& error) {
        group.problems.add(std::string("textures not read: ") + error.what());
        return list;
    }
    for (const TextureListEntry& entry : list->entries()) {
        SceneTexture texture;
        texture.name = entry.name;
        texture.width = entry.width;
        texture.height = entry.height;
        try {
            texture.image = readTexture(pak, entry);
        } catch (const PakError& error) {
            texture.problem = error.what();
            group.problems.add("texture " + entry.name + " drawn untextured: " + error.what());
        }
        // Pushed even when decoding failed, so scene.textures stays index for index with
        // list->entries(). addObject's texture index depends on that.
        group.scene.textures.push_back(std::move(texture));
    }
    return list;
}

void addObject(const ObjectMesh& mesh, const TextureList* list, GroupScene& group) {
    const std::vector<FrameTexCoord> texCoords = texCoordsInOutputFrame(mesh.vertices);
    const PolygonPlacement placement(mesh, list);
    const PolygonFaults faults =
        placeEveryPolygon(placement, mesh, [&](size_t, const PlacedPolygon& placed) {
            RenderTriangle triangle;
            for (size_t c = 0; c < 3; ++c) {
                const auto vertex = static_cast<size_t>(placed.vertices[c]);
                triangle.positions[c] = positionInOutputFrame(mesh.vertices[vertex]);
                triangle.texCoords[c] = texCoords[vertex];
            }
            // Stands in for a corner whose normal yields nothing. A face without a normal falls
            // back to +Y, the output frame's up.
            const FrameVector face =
                faceNormal(triangle.positions[0], triangle.positions[1], triangle.positions[2])
                    .value_or(FrameVector{0, 1, 0});
            for (size_t c = 0; c < 3; ++c) {
                const auto normal = static_cast<size_t>(placed.normals[c]);
                triangle.normals[c] = normalInOutputFrame(mesh.normals[normal]).value_or(face);
            }
            // The scene's textures are the list's entries, in order; one not decoded is not drawn.
            if (const TextureListEntry* texture = placement.texture(placed.slot)) {
                // The pointer is used as one into list->entries(): its distance from the first
                // entry is the entry's index, which is also its index in scene.textures.
                const auto index = static_cast<size_t>(texture - list->entries().data());
                if (group.scene.textures[index].image) {
                    triangle.texture = static_cast<int>(index);
                }
            }
            group.scene.triangles.push_back(triangle);
        });
    for (std::string& line : faults.lines(mesh)) {
        group.problems.add(std::move(line));
    }
}

}  // namespace

GroupScene loadGroupScene(PakReader& pak, const PakHeader& header, int16_t groupNo) {
    const std::vector<int64_t> offsets = groupObjectOffsets(pak, header, groupNo);
    GroupScene group;
    const std::optional<TextureList> list = readTextures(pak, header, group);
    // Declared once outside the loop and handed to readObjectMesh for every object in turn.
    ObjectMesh mesh;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const std::string label = "object row " + std::to_string(i + 1);
        try {
            readObjectMesh(pak, offsets[i], label, mesh);
        } catch (const PakError& error) {
            group.problems.add(label + " not drawn: " + error.what());
            // A failed object adds nothing to the counts and no triangles.
            continue;
        }
        ++group.objects;
        group.vertices += static_cast<int64_t>(mesh.vertices.size());
        group.faces += static_cast<int64_t>(mesh.polygons.size());
        addObject(mesh, list ? &*list : nullptr, group);
    }
    return group;
}

}  // namespace pak
