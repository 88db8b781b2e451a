/*
 * Takes a pack from its options to a written file. packModel checks the output path before reading
 * anything, reads the model and the original, and hands them to packedBytes. packedBytes reads the
 * package, chooses the group, plans the pack, counts the plan's actions into the summary, and has
 * writePackage lay out and verify the new bytes. Only after that, and only when it is not a dry
 * run, is the file written. The plan kept in the summary has its record and texture bytes let go.
 */
#include "pack/PackRun.h"

#include <algorithm>

#include "model/PakReader.h"
#include "pack/GroupChoice.h"
#include "pack/ModelReading.h"
#include "pack/OriginalPackage.h"
#include "pack/PackPlan.h"
#include "pack/PackageLayout.h"
#include "pack/PackageVerification.h"
#include "util/Folders.h"
#include "util/Latin1.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// The new package written from `plan`: the group's list with its rows as planned, the new
// records and texture list, laid out around the original and read back.
std::string writePackage(const PackPlan& plan, PakReader& pak, std::string_view bytes,
                         const OriginalPackage& original) {
    using Action = PlannedObject::Action;
    // Every list starts as a copy of the original's entries. Only the planned group's list is then
    // cleared and rebuilt in plan order, so all other lists pass through as they were.
    LayoutPlan layout;
    for (const OriginalList& list : original.lists) {
        std::vector<LayoutEntry> entries;
        for (const auto& values : list.entries) {
            entries.push_back({values, values[0], 0});
        }
        layout.lists.push_back(std::move(entries));
    }
    const OriginalList& group = original.lists[static_cast<size_t>(plan.groupNo)];
    std::vector<LayoutEntry>& entries = layout.lists[static_cast<size_t>(plan.groupNo)];
    entries.clear();
    std::vector<size_t> rowsMade;
    for (const PlannedObject& object : plan.objects) {
        // An added object has no row, so its entry starts from all-zero values.
        const auto values = object.row ? group.entries[*object.row]
                                       : std::array<int32_t, pak::kObjectListEntryValues>{};
        // Kept rows are copied, and removed rows are skipped so they vanish from the list.
        // Replaced and added objects become new records, with a replaced one naming its row's
        // values[0] as what it replaces. rowsMade holds each new record's position in the rebuilt
        // list, for verification.
        if (object.action == Action::Kept) {
            entries.push_back({values, values[0], 0});
        } else if (object.action != Action::Removed) {
            std::optional<int64_t> replaces;
            if (object.row) {
                replaces = values[0];
            }
            layout.records.push_back({object.record, replaces});
            rowsMade.push_back(entries.size());
            entries.push_back({values, std::nullopt, layout.records.size() - 1});
        }
    }
    // Entry numbers in plan order: a replaced texture keeps its own entry, and added ones are
    // numbered after the original's. With 10 original entries, two added textures become 10 and
    // 11.
    std::vector<size_t> texturesMade;
    size_t added = original.textures.entries().size();
    for (const PlannedTexture& texture : plan.textures) {
        if (texture.action == PlannedTexture::Action::Replaced) {
            texturesMade.push_back(*texture.entry);
        } else if (texture.action == PlannedTexture::Action::Added) {
            texturesMade.push_back(added++);
        }
    }
    // The texture list is rebuilt only when some texture is replaced or added; otherwise the
    // layout's textureList is left as it was.
    if (!texturesMade.empty()) {
        layout.textureList = textureListWith(pak, original.textures, plan.textures);
    }
    std::string packed = layOutPackage(bytes, original, layout);
    // The laid-out bytes are checked against the rows and textures made before they are returned,
    // so a failed check stops the run before any file is written.
    verifyPackage(pak.path(), packed, plan.groupNo, rowsMade, texturesMade);
    return packed;
}

// True when `a` and `b` name one file, or would once it is made.
bool sameFile(const fs::path& a, const fs::path& b) {
    // fs::equivalent reports an error when either path does not exist, as with a new --out.
    // Comparing weakly canonical paths then still catches two spellings of one file, and any error
    // there counts as different files.
    std::error_code error, errorA, errorB;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    const fs::path canonicalA = fs::weakly_canonical(a, errorA);
    const fs::path canonicalB = fs::weakly_canonical(b, errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

}  // namespace

// Each texture whose grows() holds adds its size change after the counts, and the line ends with "
// -> " and the written path.
std::string PackSummary::line() const {
    std::string line =
        "objects " + std::to_string(kept) + " kept, " + std::to_string(replaced) + " replaced, " +
        std::to_string(added) + " added, " + std::to_string(removed) + " removed; textures " +
        std::to_string(textures.kept) + " kept, " + std::to_string(textures.replaced) +
        " replaced, " + std::to_string(textures.added) + " added";
    for (const PlannedTexture& texture : plan.textures) {
        if (texture.grows()) {
            line += "; " + latin1ToUtf8(texture.name) + " " + sizeChangeText(texture);
        }
    }
    return line + " -> " + written.string();
}

// "models/ship.glb" gives "models/ship-packed.pak", beside the model.
fs::path defaultPackedPath(const fs::path& model) {
    return model.parent_path() / (model.stem().string() + "-packed.pak");
}

// Reads the whole original into memory in strict mode; packedBytes then reads it again from these
// bytes.
std::string readOriginal(const fs::path& original) {
    PakReader file(original);
    file.setStrict(true);
    std::string bytes(static_cast<size_t>(file.length()), '\0');
    file.readBytes(bytes.data(), bytes.size());
    return bytes;
}

std::string packedBytes(const fs::path& modelName, ModelScene scene, const PackOptions& options,
                        std::string_view originalBytes, PackSummary& summary) {
    PakReader pak(options.original, originalBytes);
    pak.setStrict(true);
    const OriginalPackage original = readOriginalPackage(pak);
    const GroupChoice group =
        chooseGroup(modelName, scene, originalBytes, original, options.original, options.groupNo);
    PackPlan plan = planPack(modelName, scene, pak, originalBytes, original, group.groupNo,
                             options.scale, options.keepPalette, options.display);
    // The group choice's note is put first, so it leads the plan's notes.
    if (!group.note.empty()) {
        plan.notes.insert(plan.notes.begin(), group.note);
    }
    using Action = PlannedObject::Action;
    summary.kept = plan.count(Action::Kept);
    summary.replaced = plan.count(Action::Replaced);
    summary.added = plan.count(Action::Added);
    summary.removed = plan.count(Action::Removed);
    summary.textures = {plan.count(PlannedTexture::Action::Kept),
                        plan.count(PlannedTexture::Action::Replaced),
                        plan.count(PlannedTexture::Action::Added)};
    std::string packed = writePackage(plan, pak, originalBytes, original);
    // Swapping with an empty string frees each record's and texture's memory, while the plan
    // itself stays in the summary for its text.
    for (PlannedObject& object : plan.objects) {
        std::string().swap(object.record);
    }
    for (PlannedTexture& texture : plan.textures) {
        std::string().swap(texture.bytes);
    }
    summary.plan = std::move(plan);
    return packed;
}

PackSummary packModel(const PackOptions& options) {
    // A --out that ends in a separator has an empty filename and is refused as a folder even when
    // no such folder exists yet.
    const fs::path out = options.out.value_or(defaultPackedPath(options.model));
    if (sameFile(out, options.original)) {
        throw wrongRequest(FaultPlace{out.string(), {}, {}},
                           "the new package cannot replace the original");
    }
    std::error_code error;
    if (fs::is_directory(out, error) || (options.out && options.out->filename().empty())) {
        throw wrongRequest(FaultPlace{out.string(), {}, {}},
                           "it is a folder; --out names the new package's file");
    }
    // symlink_status makes a dangling symlink count as an existing file at the default path.
    if (!options.out && fs::exists(fs::symlink_status(out, error))) {
        throw wrongRequest(FaultPlace{out.string(), {}, {}},
                           "the file exists; it is never replaced without --out");
    }
    PackSummary summary;
    ModelScene scene = readModel(options.model);
    const std::string bytes = packedBytes(options.model, std::move(scene), options,
                                          readOriginal(options.original), summary);
    summary.written = out;
    // A dry run returns the full summary, naming the path that would be written, and touches
    // nothing.
    if (options.dryRun) {
        return summary;
    }
    if (!out.parent_path().empty()) {
        createFolder(out.parent_path(), true);  // as the exports make their --out folder
    }
    // An explicit --out may replace a file, but the default path is only ever created new. If
    // close fails, a file appeared there after the checks above.
    OutputFile file(out, options.out ? OutputFile::Mode::Replace : OutputFile::Mode::CreateNew);
    file.write(bytes);
    if (!file.close()) {
        throw wrongRequest(FaultPlace{out.string(), {}, {}},
                           "the file appeared meanwhile; it is not replaced");
    }
    summary.written = out;
    return summary;
}

}  // namespace pak
