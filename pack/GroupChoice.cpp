/*
 * Chooses which group of the original package a model goes into by scoring every group against the
 * model. matchOf reads each group entry's object name and polygon count straight from the package
 * bytes. It pairs those names with the model's mesh objects through matchObjectsByName, counting
 * name matches and, among them, the ones whose triangle count also agrees. chooseGroup ranks those
 * scores and honours an asked group. Otherwise it takes the top group, settling ties with a _lod
 * number in the model file's name.
 */
#include "pack/GroupChoice.h"

#include <algorithm>
#include <regex>

#include "model/PakLayout.h"
#include "pack/PackNames.h"
#include "util/Errors.h"
#include "util/LittleEndian.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// How well a group meets the model: its objects met by name, and of those the ones whose
// triangle count is the model object's.
struct GroupMatch {
    int16_t groupNo = 0;
    size_t byName = 0;
    size_t bySize = 0;

    // A size match is counted only for an object already matched by name, so a group scores at
    // most twice its matched names.
    size_t score() const { return byName + bySize; }
};

// The polygon count in the header of the object at `offset`; none when the header lies
// outside the package (reading the group then says so).
std::optional<int32_t> polygonCount(std::string_view bytes, int64_t offset) {
    // This is where the count field lies within the object's header; the check below makes sure
    // all four of its bytes lie inside the package.
    const int64_t at = offset + 16 + 4 * (pak::kNoOfPolys - 1);
    if (offset < 0 || at + 4 > static_cast<int64_t>(bytes.size())) {
        return std::nullopt;
    }
    return int32At(bytes, static_cast<size_t>(at));
}

GroupMatch matchOf(const ModelScene& scene, std::string_view bytes, const OriginalPackage& original,
                   int16_t groupNo) {
    const OriginalList& group = original.lists[static_cast<size_t>(groupNo)];
    std::vector<std::string> fields;
    for (const auto& entry : group.entries) {
        // Each entry's first value is its object's offset in the package; a name that would lie
        // outside the bytes reads as empty.
        const int64_t at = int64_t{entry[0]} + pak::kObjectNameOffset;
        fields.push_back(
            at >= 0 && at + pak::kObjectNameSize <= static_cast<int64_t>(bytes.size())
                ? std::string(bytes.substr(static_cast<size_t>(at), pak::kObjectNameSize))
                : std::string());
    }
    std::vector<std::string> modelNames;
    for (const ModelObject& object : scene.objects) {
        // Objects without a mesh get an empty name, keeping one slot per scene object so that a
        // match's modelObject indexes scene.objects.
        modelNames.push_back(object.hasMesh ? object.name : std::string());
    }
    GroupMatch match{groupNo, 0, 0};
    const std::vector<std::optional<NameMatch>> matches = matchObjectsByName(fields, modelNames);
    for (size_t o = 0; o < matches.size(); ++o) {
        if (!matches[o]) {
            continue;
        }
        ++match.byName;
        const std::optional<int32_t> polygons = polygonCount(bytes, group.entries[o][0]);
        // A negative polygon count is taken as 0 triangles.
        if (polygons && static_cast<size_t>(std::max(*polygons, 0)) ==
                            scene.objects[matches[o]->modelObject].triangles()) {
            ++match.bySize;
        }
    }
    return match;
}

// The group a model file's name hints at: "ship_lod1.glb" -> 1.
std::optional<int> lodHint(const fs::path& modelName) {
    // Case-insensitive and anchored at the end of the stem: "Ship_LOD02.glb" gives 2, and
    // "ship_lod1_old.glb" gives none. At most four digits keep std::stoi in range.
    static const std::regex lod("_lod([0-9]{1,4})$", std::regex::icase);
    std::smatch found;
    const std::string stem = modelName.stem().string();
    if (std::regex_search(stem, found, lod)) {
        return std::stoi(found[1].str());
    }
    return std::nullopt;
}

std::string matchText(const GroupMatch& match, size_t modelObjects) {
    return std::to_string(match.byName) + " of " + std::to_string(modelObjects) +
           " objects by name, " + std::to_string(match.bySize) + " by triangle count";
}

}  // namespace

GroupChoice chooseGroup(const fs::path& modelName, const ModelScene& scene, std::string_view bytes,
                        const OriginalPackage& original, const fs::path& originalName,
                        std::optional<int16_t> asked) {
    const int16_t groups = static_cast<int16_t>(original.lists.size());
    // An out-of-range asked group is refused before the check for an empty package, so asking for
    // any group of a package without groups reports 0 groups.
    if (asked && (*asked < 0 || *asked >= groups)) {
        throw wrongRequest(FaultPlace{originalName.string(), {}, {}},
                           "there is no group " + std::to_string(*asked) + ": the package has " +
                               std::to_string(groups) + " groups");
    }
    if (groups == 0) {
        throw wrongRequest(FaultPlace{originalName.string(), {}, {}},
                           "the package has no group to pack the model into");
    }
    // Only mesh objects count toward the half-of-the-model threshold, in line with the empty names
    // the others get.
    const size_t modelObjects = static_cast<size_t>(std::count_if(
        scene.objects.begin(), scene.objects.end(), [](const auto& o) { return o.hasMesh; }));
    std::vector<GroupMatch> matches;
    for (int16_t g = 0; g < groups; ++g) {
        matches.push_back(matchOf(scene, bytes, original, g));
    }
    std::vector<GroupMatch> best = matches;
    // stable_sort keeps equal scores in group order, so the front is the lowest-numbered of the
    // best groups.
    std::stable_sort(best.begin(), best.end(),
                     [](const auto& a, const auto& b) { return a.score() > b.score(); });
    // An asked group is always taken; a better-scoring group only adds a note.
    if (asked) {
        const GroupMatch& taken = matches[static_cast<size_t>(*asked)];
        if (best.front().score() > taken.score()) {
            return {*asked, "group " + std::to_string(best.front().groupNo) +
                                " meets the model better than group " + std::to_string(*asked) +
                                " (" + matchText(best.front(), modelObjects) + ", against " +
                                matchText(taken, modelObjects) + ")"};
        }
        return {*asked, {}};
    }
    const FaultPlace place{modelName.string(), {}, {}};
    // A match is refused unless at least half the mesh objects match by name: with 5 mesh objects,
    // 2 names give 4 < 5 and fail, while 3 give 6 and pass. The second test refuses a best match
    // of no names, which the first lets through when the model has no mesh objects.
    if (2 * best.front().byName < modelObjects || best.front().byName == 0) {
        throw wrongRequest(place, "the model meets no group well (group " +
                                      std::to_string(best.front().groupNo) + ": " +
                                      matchText(best.front(), modelObjects) + "); pass --group N");
    }
    std::vector<int16_t> tied;
    for (const GroupMatch& match : best) {
        if (match.score() == best.front().score()) {
            tied.push_back(match.groupNo);
        }
    }
    std::string why = matchText(best.front(), modelObjects);
    int16_t chosen = best.front().groupNo;
    // A tie is settled only by a _lod number naming one of the tied groups; otherwise the user
    // must choose.
    if (tied.size() > 1) {
        const std::optional<int> hint = lodHint(modelName);
        if (!hint || std::find(tied.begin(), tied.end(), *hint) == tied.end()) {
            std::string groupsText;
            for (size_t i = 0; i < tied.size(); ++i) {
                // Joins the tied groups as "1, 2 and 3".
                groupsText += (i == 0                 ? ""
                               : i + 1 == tied.size() ? " and "
                                                      : ", ") +
                              std::to_string(tied[i]);
            }
            throw wrongRequest(place, "the model meets groups " + groupsText + " alike (" + why +
                                          "); pass --group N");
        }
        chosen = static_cast<int16_t>(*hint);
        why +=
            "; of the groups that meet it alike, the file name names _lod" + std::to_string(*hint);
    }
    return {chosen,
            "group " + std::to_string(chosen) + " chosen: it meets the model best (" + why + ")"};
}

}  // namespace pak
