#include "render/GroupScene.h"

#include <map>
#include <optional>

#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"

namespace {

// Decodes every texture of the list; a texture that cannot be decoded keeps its problem.
void readTextures(PakReader& pak, const PakHeader& header, GroupScene& group,
                  std::map<std::string, int, std::less<>>& byName) {
    std::optional<TextureList> list;
    try {
        list = TextureList::read(pak, header.textureListOffset);
    } catch (const PakError& error) {
        group.problems.push_back(std::string("textures not read: ") + error.what());
        return;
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
            group.problems.push_back("texture " + entry.name +
                                     " drawn untextured: " + error.what());
        }
        if (texture.image) {
            byName.emplace(entry.name, static_cast<int>(group.scene.textures.size()));
        }
        group.scene.textures.push_back(std::move(texture));
    }
}

FrameVector cornerNormal(const ObjectMesh& mesh, int32_t normalIndex, const FrameVector& face) {
    if (normalIndex >= 0 && static_cast<size_t>(normalIndex) < mesh.normals.size()) {
        if (auto normal = normalInOutputFrame(mesh.normals[static_cast<size_t>(normalIndex)])) {
            return *normal;
        }
    }
    return face;
}

void addObject(const ObjectMesh& mesh, const std::map<std::string, int, std::less<>>& byName,
               GroupScene& group) {
    const std::vector<FrameTexCoord> texCoords = texCoordsInOutputFrame(mesh.vertices);
    size_t passedOver = 0;
    std::string firstProblem;
    for (size_t p = 0; p < mesh.polygons.size(); ++p) {
        const std::optional<PolygonIndices> found = findPolygonIndices(mesh, p);
        if (!found) {
            if (passedOver++ == 0) {
                firstProblem = polygonReferenceError(mesh, p).what();
            }
            continue;
        }
        const PolygonIndices& indices = *found;
        RenderTriangle triangle;
        for (size_t c = 0; c < 3; ++c) {
            const auto vertex = static_cast<size_t>(indices.vertices[c]);
            triangle.positions[c] = positionInOutputFrame(mesh.vertices[vertex]);
            triangle.texCoords[c] = texCoords[vertex];
        }
        const FrameVector face =
            faceNormal(triangle.positions[0], triangle.positions[1], triangle.positions[2])
                .value_or(FrameVector{0, 1, 0});
        for (size_t c = 0; c < 3; ++c) {
            triangle.normals[c] = cornerNormal(mesh, indices.normals[c], face);
        }
        const std::string_view textureName =
            mesh.textureName(static_cast<size_t>(indices.materialSlot));
        if (auto found = byName.find(textureName); found != byName.end()) {
            triangle.texture = found->second;
        }
        group.scene.triangles.push_back(triangle);
    }
    if (passedOver > 0) {
        group.problems.push_back(mesh.label + ": " + std::to_string(passedOver) + " of " +
                                 std::to_string(mesh.polygons.size()) +
                                 " faces passed over: " + firstProblem);
    }
}

}  // namespace

GroupScene loadGroupScene(PakReader& pak, const PakHeader& header, int16_t groupNo) {
    const std::vector<int64_t> offsets = groupObjectOffsets(pak, header, groupNo);
    GroupScene group;
    std::map<std::string, int, std::less<>> byName;
    readTextures(pak, header, group, byName);
    ObjectMesh mesh;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const std::string label = "object " + std::to_string(i + 1);
        try {
            readObjectMesh(pak, offsets[i], label, mesh);
        } catch (const PakError& error) {
            group.problems.push_back(label + " not drawn: " + error.what());
            continue;
        }
        ++group.objects;
        group.vertices += static_cast<int64_t>(mesh.vertices.size());
        group.faces += static_cast<int64_t>(mesh.polygons.size());
        addObject(mesh, byName, group);
    }
    return group;
}
