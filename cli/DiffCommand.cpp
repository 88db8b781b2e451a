/*
 * Compares two packages and reports the differences as text lines or as one JSON document.
 * parseDiffOptions takes exactly two package words and an optional group; diffCommand reads both
 * with PakReader, lets diffPackages compare them, and writes diffLines or diffJson. The helpers in
 * the unnamed namespace turn each change record into a JSON object whose fields depend on whether
 * it was added, removed or changed. The status is kExitOk when the models are the same,
 * kExitFailed when they differ, and kExitUsage when a package could not be read.
 */
#include "cli/DiffCommand.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "model/PakReader.h"
#include "pack/PackageDiff.h"
#include "pack/PackageDiffText.h"
#include "util/Errors.h"
#include "util/SafeName.h"

namespace pak {

namespace {

using nlohmann::json;

// The kind's integer value picks the name, so 0, 1 and 2 give "added", "removed" and "changed".
const char* kindName(int kind) {
    constexpr const char* kNames[] = {"added", "removed", "changed"};
    return kNames[kind];
}

json valuesJson(const std::vector<ValueChange>& values) {
    json list = json::array();
    for (const ValueChange& value : values) {
        list.push_back({{"what", value.what}, {"before", value.before}, {"after", value.after}});
    }
    return list;
}

json countJson(const Count& count) {
    return {{"differ", count.differ}, {"of", count.of}};
}

json rowJson(const std::optional<size_t>& row) {
    // A missing row is written as null, so the key is present either way.
    return row ? json(*row) : json(nullptr);
}

json objectJson(const ObjectChange& change) {
    json object = {{"name", change.name},
                   {"change", kindName(static_cast<int>(change.kind))},
                   {"rowBefore", rowJson(change.rowBefore)},
                   {"rowAfter", rowJson(change.rowAfter)}};
    // An added or removed object carries only its sizes; its textures come from texturesAfter in
    // both cases.
    if (change.kind != ObjectChange::Kind::Changed) {
        object["vertices"] = change.vertices;
        object["polygons"] = change.polygons;
        object["textures"] = change.texturesAfter;
        return object;
    }
    object["pairwise"] = change.pairwise;
    object["positions"] = countJson(change.positions);
    object["largestMove"] = change.largestMove;
    object["texCoords"] = countJson(change.texCoords);
    object["normals"] = countJson(change.normals);
    object["polygons"] = {{"differ", change.polygonsChanged.differ},
                          {"of", change.polygonsChanged.of},
                          {"after", change.polygonsAfter}};
    object["textureChanges"] = change.textureChanges;
    object["texturesBefore"] = change.texturesBefore;
    object["texturesAfter"] = change.texturesAfter;
    object["values"] = valuesJson(change.values);
    return object;
}

json sizeJson(int width, int height) {
    return {{"width", width}, {"height", height}};
}

json textureJson(const TextureChange& change) {
    using Kind = TextureChange::Kind;
    json texture = {{"name", change.name}, {"change", kindName(static_cast<int>(change.kind))}};
    // sizeBefore appears only when there was a texture before and sizeAfter only when there is one
    // after; a changed texture has both.
    if (change.kind != Kind::Added) {
        texture["sizeBefore"] = sizeJson(change.widthBefore, change.heightBefore);
    }
    if (change.kind != Kind::Removed) {
        texture["sizeAfter"] = sizeJson(change.widthAfter, change.heightAfter);
    }
    if (change.kind == Kind::Changed) {
        // pixels is null when the comparison made no pixel count for this texture.
        texture["pixels"] = change.pixels ? countJson(*change.pixels) : json(nullptr);
        texture["palette"] = countJson(change.palette);
        texture["values"] = valuesJson(change.values);
    }
    return texture;
}

}  // namespace

std::optional<DiffOptions> parseDiffOptions(const std::vector<std::string>& args,
                                            std::string& problem) {
    DiffOptions options;
    int16_t groupNo = 0;
    const CommandOption oneGroup = groupOption(groupNo);
    // Starts true so that without --group every group is compared and options.groupNo stays unset.
    bool allGroups = true;
    const std::vector<CommandOption> known = {
        {{"--group"},
         oneGroup.wants + " or \"all\"",
         [&](const std::string& value) {
             // "all" selects every group; any other word goes to groupOption's parser, and a later
             // --group replaces an earlier one.
             allGroups = value == "all";
             return allGroups || oneGroup.take(value);
         }},
        {{"--json"}, "", [&](const std::string&) { return options.json = true; }, false},
    };
    std::vector<std::string> packages;
    if (!readCommandWords(args, known, true, packages, problem)) {
        return std::nullopt;
    }
    // Fewer or more than two packages are refused; "--" lets a name starting with '-' be given.
    if (packages.size() != 2) {
        problem = "diff compares two packages: OLD.pak NEW.pak";
        return std::nullopt;
    }
    options.before = packages[0];
    options.after = packages[1];
    if (!allGroups) {
        options.groupNo = groupNo;
    }
    return options;
}

std::string diffJson(const PackageDiff& diff, const DiffOptions& options) {
    json groups = json::array();
    for (const GroupChange& group : diff.groups) {
        json objects = json::array();
        for (const ObjectChange& change : group.changes) {
            objects.push_back(objectJson(change));
        }
        json entry = {{"group", group.groupNo},
                      {"change", kindName(static_cast<int>(group.kind))},
                      {"values", valuesJson(group.values)},
                      {"objects", objects}};
        // objectCount is written only for added or removed groups, whose objects are not listed
        // one by one.
        if (group.kind != GroupChange::Kind::Changed) {
            entry["objectCount"] = group.objects;
        }
        groups.push_back(std::move(entry));
    }
    json textures = json::array();
    for (const TextureChange& change : diff.textures) {
        textures.push_back(textureJson(change));
    }
    const json document = {
        {"before", options.before},
        {"after", options.after},
        {"sameModel", diff.sameModel()},
        {"sameLayout", diff.sameBytes},
        {"comparedGroup", diff.groupNo ? json(*diff.groupNo) : json(nullptr)},
        {"header", valuesJson(diff.header)},
        {"groups", groups},
        {"textures", textures},
    };
    // A name's bytes are Latin-1 made UTF-8, but a path given on the command line may be anything.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

int diffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err) {
    try {
        PakReader before(options.before);
        PakReader after(options.after);
        const PackageDiff diff = diffPackages(before, after, options.groupNo);
        if (options.json) {
            out << diffJson(diff, options);
        } else {
            for (const std::string& line : diffLines(diff)) {
                out << terminalText(line) << '\n';
            }
        }
        // A difference of any kind makes the status kExitFailed, so scripts can test for equal
        // packages.
        return diff.sameModel() ? kExitOk : kExitFailed;
    } catch (const PakError& error) {
        if (error.kind() == ErrorKind::Cancelled) {
            // A cancelled read is reported by reportStop, which is given the second package's
            // path.
            return reportStop(options.after, err);
        }
        err << "pakexport: " << terminalText(error.what()) << '\n';
        return kExitUsage;
    }
}

}  // namespace pak
