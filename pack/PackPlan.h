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
};

struct PackPlan {
    int16_t groupNo = 0;
    // The group's rows in order (kept, replaced or removed), then the added objects.
    std::vector<PlannedObject> objects;
    std::vector<PlannedTexture> textures;

    int count(PlannedObject::Action action) const;
    int count(PlannedTexture::Action action) const;
};

// The plan for packing `scene` (read from `modelName`) into group `groupNo` of the original,
// read as `original` through `pak`, whose bytes are `bytes`. The model's objects are let go as
// they are converted. Throws a PakError for what the format cannot hold.
PackPlan planPack(const std::filesystem::path& modelName, ModelScene& scene, PakReader& pak,
                  std::string_view bytes, const OriginalPackage& original, int16_t groupNo,
                  double scale);

}  // namespace pak
