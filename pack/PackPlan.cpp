#include "pack/PackPlan.h"

#include <algorithm>

#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "pack/PackNames.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

constexpr double kDefaultNormalLength = 16384;

std::string rowLabel(size_t row) {
    return "object row " + std::to_string(row + 1);
}

// What a new object, or an axis of texture coordinates an object lacks, takes from the group.
struct GroupDefaults {
    double normalLength = kDefaultNormalLength;  // the median of the objects' medians
    int64_t texCoordRange = 255;                 // the largest range of an object's coordinates
};

GroupDefaults groupDefaultsOf(const std::vector<ObjectMesh>& meshes) {
    GroupDefaults defaults;
    std::vector<double> lengths;
    int64_t range = 0;
    for (const ObjectMesh& mesh : meshes) {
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

bool framed(const ObjectFrame& frame) {
    return frame.normalLength != 0 && frame.range.rangeU != 0 && frame.range.rangeV != 0;
}

// A new object's name field: its node's name in Latin-1, a numbered suffix dropped where the
// name is otherwise too long.
std::string newNameField(const std::string& name, const FaultPlace& where) {
    std::optional<std::string> latin1 = utf8ToLatin1(name);
    if (latin1 && latin1->size() > pak::kObjectNameSize) {
        latin1 = std::string(withoutNumberSuffix(*latin1));
    }
    if (!latin1 || latin1->empty() || latin1->size() > pak::kObjectNameSize) {
        throw formatLimit(where, "the object \"" + name +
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

int PackPlan::count(PlannedObject::Action action) const {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [action](const auto& o) { return o.action == action; }));
}

int PackPlan::count(PlannedTexture::Action action) const {
    return static_cast<int>(std::count_if(textures.begin(), textures.end(),
                                          [action](const auto& t) { return t.action == action; }));
}

PackPlan planPack(const fs::path& modelName, ModelScene& scene, PakReader& pak,
                  std::string_view bytes, const OriginalPackage& original, int16_t groupNo,
                  double scale) {
    using Action = PlannedObject::Action;
    const std::string file = pak.path().string();
    const OriginalList& group = original.lists[static_cast<size_t>(groupNo)];
    PackPlan plan;
    plan.groupNo = groupNo;

    std::vector<std::string> fields;
    for (const auto& entry : group.entries) {
        fields.push_back(std::string(bytes.substr(
            static_cast<size_t>(entry[0]) + pak::kObjectNameOffset, pak::kObjectNameSize)));
    }
    std::vector<std::string> modelNames;
    for (const ModelObject& object : scene.objects) {
        modelNames.push_back(object.name);
    }
    const std::vector<std::optional<NameMatch>> matches = matchObjectsByName(fields, modelNames);
    std::vector<bool> matched(scene.objects.size(), false);
    for (const std::optional<NameMatch>& match : matches) {
        if (match) {
            matched[match->modelObject] = true;
        }
    }
    // Each of the group's objects is read once: those the model names first, the others only
    // when the group's defaults are needed (for a new object, or an object without normals or
    // without a range of texture coordinates).
    bool needsDefaults = false;
    for (size_t m = 0; m < scene.objects.size(); ++m) {
        needsDefaults = needsDefaults || (scene.objects[m].hasMesh && !matched[m]);
    }
    std::vector<ObjectMesh> meshes(group.entries.size());
    std::vector<ObjectFrame> frames(group.entries.size());
    for (size_t o = 0; o < group.entries.size(); ++o) {
        if (matches[o]) {
            readObjectMesh(pak, group.entries[o][0], rowLabel(o), meshes[o]);
            frames[o] = frameOf(meshes[o], scale, 0, 0);
            needsDefaults = needsDefaults || !framed(frames[o]);
        }
    }
    GroupDefaults defaults;
    if (needsDefaults) {
        for (size_t o = 0; o < group.entries.size(); ++o) {
            if (!matches[o]) {
                readObjectMesh(pak, group.entries[o][0], rowLabel(o), meshes[o]);
            }
        }
        defaults = groupDefaultsOf(meshes);
    }

    std::vector<size_t> materials;
    for (size_t o = 0; o < group.entries.size(); ++o) {
        PlannedObject planned;
        planned.row = o;
        if (!matches[o]) {
            planned.action = Action::Removed;
            plan.objects.push_back(std::move(planned));
            continue;
        }
        planned.modelObject = matches[o]->modelObject;
        planned.match = matches[o]->withoutNumberSuffix ? PlannedObject::Match::WithoutNumberSuffix
                                                        : PlannedObject::Match::SameName;
        ModelObject& object = scene.objects[matches[o]->modelObject];
        addMaterials(object, materials);
        ObjectFrame& frame = frames[o];
        if (!framed(frame)) {
            frame = frameOf(meshes[o], scale, defaults.normalLength, defaults.texCoordRange);
        }
        planned.difference = differenceFromOriginal(object, scene, meshes[o], frame);
        if (planned.difference.kind != ObjectDifference::Kind::None) {
            planned.action = Action::Replaced;
            const OriginalObject was = originalObject(std::move(meshes[o]), bytes);
            const FaultPlace where{file, rowLabel(o), {}};
            planned.record = layOutObject(
                rebuildObject(object, scene, &was, was.mesh.nameField, frame, where), where);
        }
        // The object and the model's arrays are done with: their memory goes back before the
        // next object's.
        meshes[o] = ObjectMesh();
        std::vector<ModelPrimitive>().swap(object.primitives);
        plan.objects.push_back(std::move(planned));
    }
    ObjectFrame newFrame;
    newFrame.scale = scale;
    newFrame.newTexCoordRange = defaults.texCoordRange;
    newFrame.normalLength = defaults.normalLength;
    for (size_t m = 0; m < scene.objects.size(); ++m) {
        const ModelObject& object = scene.objects[m];
        if (matched[m] || !object.hasMesh) {
            continue;  // an empty node that names no object is no object
        }
        const FaultPlace where{modelName.string(), "node \"" + object.name + "\"", {}};
        addMaterials(object, materials);
        PlannedObject planned;
        planned.action = Action::Added;
        planned.modelObject = m;
        planned.record =
            layOutObject(rebuildObject(object, scene, nullptr, newNameField(object.name, where),
                                       newFrame, where),
                         where);
        plan.objects.push_back(std::move(planned));
    }
    plan.textures = planTextures(pak, original.textures, scene, materials);
    return plan;
}

}  // namespace pak
