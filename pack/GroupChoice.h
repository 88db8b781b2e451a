#pragma once

// Which level-of-detail group a model is packed into: the one asked for, or the group whose
// objects the model's names and triangle counts meet best.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pack/ModelScene.h"
#include "pack/OriginalPackage.h"

namespace pak {

struct GroupChoice {
    int16_t groupNo = 0;
    // What the choice tells the user: the group taken without being asked and why, or a
    // group that meets the model better than the one asked for; empty otherwise.
    std::string note;
};

// The group for `scene` (read from `modelName`) in `original`, whose bytes are `bytes`. The
// asked group is taken as it is (a group the package lacks is a wrong request). Without one,
// the best match is taken; a tie that the model file's "_lod<N>" does not settle, or a match of
// fewer than half the model's objects, is refused as a wrong request that asks for --group.
GroupChoice chooseGroup(const std::filesystem::path& modelName, const ModelScene& scene,
                        std::string_view bytes, const OriginalPackage& original,
                        const std::filesystem::path& originalName, std::optional<int16_t> asked);

}  // namespace pak
