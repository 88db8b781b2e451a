#pragma once

// What packing a model into a group does, decided before anything is laid out: each object of
// the group kept, replaced or removed, each new one added, each texture a material shows kept,
// replaced or added, and why. The new package is written from it (pack/PackRun.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/ModelScene.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "pack/TexturePlan.h"

namespace pak {

class PakReader;

struct PlannedObject {
    enum class Action { Kept, Replaced, Added, Removed };
    // How the model object's name met the group object's: equal, or once a numbered suffix such
    // as Blender's ".001" is dropped.
    enum class Match { None, SameName, WithoutNumberSuffix };

    Action action = Action::Kept;
    std::optional<size_t> row;          // the group's row (0-based); none for an added object
    std::optional<size_t> modelObject;  // into ModelScene::objects; none for a removed one
    Match match = Match::None;
    ObjectDifference difference;  // for a replaced object: what differs from the original
    std::string record;           // for a replaced or added object: its new record's bytes

    // For the plan's text, in UTF-8: the object's name in the package (the original's, or the
    // one an added object takes), the node's, and for an added object the group's names
    // nearest to its node's.
    std::string name;
    std::string node;
    std::vector<std::string> nearest;
    // The original's vertices and normals (kept, replaced or removed), or the new record's
    // vertices, triangles and textures (replaced or added).
    size_t originalVertices = 0;
    size_t originalNormals = 0;
    size_t originalTriangles = 0;
    size_t vertices = 0;
    size_t triangles = 0;
    std::vector<std::string> textureNames;  // Latin-1
};

struct PackPlan {
    int16_t groupNo = 0;
    // The group's rows in order (kept, replaced or removed), then the added objects.
    std::vector<PlannedObject> objects;
    std::vector<PlannedTexture> textures;
    // What the plan warns of or chose without being asked, such as the group it took.
    std::vector<std::string> notes;

    int count(PlannedObject::Action action) const;
    int count(PlannedTexture::Action action) const;
};

// The plan for packing `scene` (read from `modelName`) into group `groupNo` of the original,
// read as `original` through `pak`, whose bytes are `bytes`. The model's objects are let go as
// they are converted. Throws a PakError for what the format cannot hold. Without a `scale` the
// model is taken at 1, and refused when each of its objects is one other factor times the
// size of the object it matched (a model exported with --scale and packed without it); a
// `scale` given that such a factor contradicts is obeyed, and a note warns of it.
// `keepPalette` and `display` as planTextures takes them.
PackPlan planPack(const std::filesystem::path& modelName, ModelScene& scene, PakReader& pak,
                  std::string_view bytes, const OriginalPackage& original, int16_t groupNo,
                  std::optional<double> scale, bool keepPalette = false,
                  RunDisplay* display = nullptr);

}  // namespace pak
