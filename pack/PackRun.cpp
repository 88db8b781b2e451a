#include "pack/PackRun.h"

#include <algorithm>
#include <set>

#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "pack/ModelReading.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "pack/PackNames.h"
#include "pack/PackageLayout.h"
#include "pack/PackageVerification.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

constexpr double kDefaultNormalLength = 16384;

OriginalObject readOriginalObject(PakReader& pak, int64_t offset, const std::string& label) {
    OriginalObject object;
    object.mesh = readObjectMesh(pak, offset, label);
    const ObjectMesh& mesh = object.mesh;
    object.leading = rawBytes(pak, offset, 8);
    object.textureTable =
        rawBytes(pak, mesh.textureTableOffset,
                 static_cast<int64_t>(mesh.textures.size()) * pak::kObjectTextureEntrySize);
    object.vertices = rawBytes(pak, mesh.vertexOffset,
                               static_cast<int64_t>(mesh.vertices.size()) * pak::kVertexRecordSize);
    object.normals = rawBytes(pak, mesh.normalOffset,
                              static_cast<int64_t>(mesh.normals.size()) * pak::kNormalRecordSize);
    object.polygons =
        rawBytes(pak, mesh.polygonOffset,
                 static_cast<int64_t>(mesh.polygons.size()) * pak::kPolygonRecordSize);
    std::array<std::pair<int64_t, PackedObject::Block>, 3> blocks{
        {{mesh.vertexOffset, PackedObject::Vertices},
         {mesh.normalOffset, PackedObject::Normals},
         {mesh.polygonOffset, PackedObject::Polygons}}};
    std::stable_sort(blocks.begin(), blocks.end());
    for (size_t b = 0; b < 3; ++b) {
        object.blockOrder[b] = blocks[b].second;
    }
    return object;
}

struct GroupDefaults {
    double normalLength = kDefaultNormalLength;  // the median of the objects' medians
    int64_t texCoordRange = 255;                 // the largest range of an object's coordinates
};

GroupDefaults groupDefaultsOf(PakReader& pak, const OriginalList& group) {
    GroupDefaults defaults;
    std::vector<double> lengths;
    int64_t range = 0;
    ObjectMesh mesh;
    for (size_t e = 0; e < group.entries.size(); ++e) {
        readObjectMesh(pak, group.entries[e][0], "object row " + std::to_string(e + 1), mesh);
        if (const double length = medianNormalLength(mesh); length > 0) {
            lengths.push_back(length);
        }
        const TextureRange of = TextureRange::of(mesh.vertices);
        range = std::max({range, of.rangeU, of.rangeV});
    }
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        defaults.normalLength = lengths[lengths.size() / 2];
    }
    if (range > 0) {
        defaults.texCoordRange = range;
    }
    return defaults;
}

// A new object's name field: its node's name in Latin-1, a numbered suffix dropped where the
// name is otherwise too long.
std::string newNameField(const std::string& name, const FaultPlace& where) {
    std::optional<std::string> latin1 = utf8ToLatin1(name);
    if (latin1 && latin1->size() > pak::kObjectNameSize) {
        latin1 = std::string(withoutNumberSuffix(*latin1));
    }
    if (!latin1 || latin1->empty() || latin1->size() > pak::kObjectNameSize) {
        throw PakError(where, "the object \"" + name +
                                  "\" cannot be named in a package: an object name has 1 to 8 "
                                  "Latin-1 characters; rename it in the model");
    }
    return textField(*latin1, pak::kObjectNameSize);
}

void addMaterials(const ModelObject& object, std::vector<size_t>& materials) {
    for (const ModelPrimitive& primitive : object.primitives) {
        if (primitive.material &&
            std::find(materials.begin(), materials.end(), *primitive.material) == materials.end()) {
            materials.push_back(*primitive.material);
        }
    }
}

}  // namespace

std::string PackSummary::line() const {
    return "objects " + std::to_string(kept) + " kept, " + std::to_string(replaced) +
           " replaced, " + std::to_string(added) + " added, " + std::to_string(removed) +
           " removed; textures " + std::to_string(textures.kept) + " kept, " +
           std::to_string(textures.replaced) + " replaced, " + std::to_string(textures.added) +
           " added -> " + written.string();
}

fs::path defaultPackedPath(const fs::path& model) {
    return model.parent_path() / (model.stem().string() + "-packed.pak");
}

PackageImage packedBytes(const fs::path& modelName, ModelScene scene, const PackOptions& options,
                         PackSummary& summary) {
    PakReader pak(options.original);
    pak.setStrict(true);
    const OriginalPackage original = readOriginalPackage(pak);
    const std::string file = options.original.string();
    if (options.groupNo < 0 || options.groupNo >= original.fields.noOfGroups) {
        throw PackRequestError(
            FaultPlace{file, {}, {}},
            "there is no group " + std::to_string(options.groupNo) + ": the package has " +
                std::to_string(std::max(original.fields.noOfGroups, 0)) + " groups");
    }
    const OriginalList& group = original.lists[static_cast<size_t>(options.groupNo)];

    // The group's names first: the objects themselves are read one at a time below.
    std::vector<std::string> fields;
    for (const auto& entry : group.entries) {
        fields.push_back(rawBytes(pak, entry[0] + pak::kObjectNameOffset, pak::kObjectNameSize));
    }
    std::vector<std::string> modelNames;
    for (const ModelObject& object : scene.objects) {
        modelNames.push_back(object.name);
    }
    const std::vector<std::optional<size_t>> matches = matchObjectsByName(fields, modelNames);
    // What a new object, or an axis of texture coordinates an object lacks, takes from the
    // group; reckoned only when something needs it.
    std::optional<GroupDefaults> defaults;
    auto groupDefaults = [&]() -> const GroupDefaults& {
        if (!defaults) {
            defaults = groupDefaultsOf(pak, group);
        }
        return *defaults;
    };

    LayoutPlan plan;
    for (const OriginalList& list : original.lists) {
        std::vector<LayoutEntry> entries;
        for (const auto& values : list.entries) {
            entries.push_back({values, values[0], 0});
        }
        plan.lists.push_back(std::move(entries));
    }
    std::vector<LayoutEntry>& entries = plan.lists[static_cast<size_t>(options.groupNo)];
    entries.clear();
    std::vector<bool> matched(scene.objects.size(), false);
    std::vector<size_t> materials;
    ObjectMesh mesh;  // one object at a time, its room kept
    for (size_t o = 0; o < group.entries.size(); ++o) {
        if (!matches[o]) {
            ++summary.removed;
            continue;
        }
        ModelObject& object = scene.objects[*matches[o]];
        matched[*matches[o]] = true;
        addMaterials(object, materials);
        const int64_t offset = group.entries[o][0];
        const std::string label = "object row " + std::to_string(o + 1);
        readObjectMesh(pak, offset, label, mesh);
        ObjectFrame frame = frameOf(mesh, options.scale, 0, 0);
        if (frame.normalLength == 0 || frame.range.rangeU == 0 || frame.range.rangeV == 0) {
            frame = frameOf(mesh, options.scale, groupDefaults().normalLength,
                            groupDefaults().texCoordRange);
        }
        if (sameAsOriginal(object, scene, mesh, frame)) {
            ++summary.kept;
            entries.push_back({group.entries[o], offset, 0});
        } else {
            const OriginalObject was = readOriginalObject(pak, offset, label);
            const FaultPlace where{file, label, {}};
            plan.records.push_back(
                {layOutObject(rebuildObject(object, scene, &was, was.mesh.nameField, frame, where),
                              where),
                 offset});
            entries.push_back({group.entries[o], std::nullopt, plan.records.size() - 1});
            ++summary.replaced;
        }
        // The model's arrays are done with: their memory goes back before the next object's.
        std::vector<ModelPrimitive>().swap(object.primitives);
    }
    ObjectFrame newFrame;
    newFrame.scale = options.scale;
    for (size_t m = 0; m < scene.objects.size(); ++m) {
        const ModelObject& object = scene.objects[m];
        if (matched[m] || !object.hasMesh) {
            continue;  // an empty node that names no object is no object
        }
        const FaultPlace where{modelName.string(), "node \"" + object.name + "\"", {}};
        addMaterials(object, materials);
        newFrame.newTexCoordRange = groupDefaults().texCoordRange;
        newFrame.normalLength = groupDefaults().normalLength;
        plan.records.push_back(
            {layOutObject(rebuildObject(object, scene, nullptr, newNameField(object.name, where),
                                        newFrame, where),
                          where),
             std::nullopt});
        entries.push_back({{}, std::nullopt, plan.records.size() - 1});
        ++summary.added;
    }

    TexturePlan textures = planTextures(pak, original.textures, scene, materials);
    summary.textures = textures.counts;
    if (textures.changed) {
        std::string list;
        appendInt32(list, static_cast<int32_t>(textures.entries.size()));
        for (const std::string& entry : textures.entries) {
            list += entry;
        }
        plan.textureList = std::move(list);
    }
    PackageImage bytes = layOutPackage(pak, original, plan);
    std::vector<size_t> rowsMade;
    for (size_t row = 0; row < entries.size(); ++row) {
        if (!entries[row].originalRecord) {
            rowsMade.push_back(row);
        }
    }
    verifyPackage(options.original, bytes.bytes(), options.groupNo, rowsMade,
                  textures.changedEntries);
    return bytes;
}

PackSummary packModel(const PackOptions& options) {
    const fs::path out = options.out.value_or(defaultPackedPath(options.model));
    std::error_code error;
    if (fs::equivalent(out, options.original, error) ||
        fs::weakly_canonical(out, error) == fs::weakly_canonical(options.original, error)) {
        throw PackRequestError(FaultPlace{out.string(), {}, {}},
                               "the new package cannot replace the original");
    }
    if (!options.out && fs::exists(fs::symlink_status(out, error))) {
        throw PackRequestError(FaultPlace{out.string(), {}, {}},
                               "the file exists; it is never replaced without --out");
    }
    PackSummary summary;
    const PackageImage bytes =
        packedBytes(options.model, readModel(options.model), options, summary);
    OutputFile file(out, options.out ? OutputFile::Mode::Replace : OutputFile::Mode::CreateNew);
    // In one write, straight from the pages that hold it.
    file.write(bytes.bytes());
    if (!file.close()) {
        throw PackRequestError(FaultPlace{out.string(), {}, {}},
                               "the file appeared meanwhile; it is not replaced");
    }
    summary.written = out;
    return summary;
}

}  // namespace pak
