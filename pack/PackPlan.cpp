#include "pack/PackPlan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "pack/MaterialTextures.h"
#include "pack/PackNames.h"
#include "pack/PackageRecords.h"
#include "util/Errors.h"
#include "util/Latin1.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

constexpr double kDefaultNormalLength = 16384;
constexpr size_t kNameLength = pak::kObjectNameSize;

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

bool printableAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string upperCase(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// A new object's name: its node's without a numbered suffix such as Blender's ".001", and where
// the group has that name (letters of either case alike), the first free one with a number
// behind it, within the 8 characters ("WING_L.001" -> "WING_L1"). `taken` holds the group's
// names in upper case and gets the new one. A name outside printable ASCII is refused: a
// package's names are Latin-1, its files' names are taken from them, and a new name is best
// kept to what every system spells alike.
std::string newObjectName(const std::string& node, std::set<std::string>& taken,
                          const FaultPlace& where) {
    if (!printableAscii(node)) {
        throw formatLimit(where, "the object \"" + node +
                                     "\" cannot be named in a package: a new object's name "
                                     "has 1 to 8 printable ASCII characters; rename it in the "
                                     "model");
    }
    const std::string base(comparableName(withoutNumberSuffix(node)));
    if (base.empty() || base.size() > kNameLength) {
        throw formatLimit(where, "the object \"" + node +
                                     "\" cannot be named in a package: an object name has 1 to "
                                     "8 characters; rename it in the model");
    }
    if (taken.insert(upperCase(base)).second) {
        return base;
    }
    for (int number = 1; number < 100000000; ++number) {
        const std::string digits = std::to_string(number);
        if (digits.size() >= kNameLength) {
            break;
        }
        const std::string name =
            base.substr(0, std::min(base.size(), kNameLength - digits.size())) + digits;
        if (taken.insert(upperCase(name)).second) {
            return name;
        }
    }
    throw formatLimit(where, "the object \"" + node + "\" finds no free name of 8 characters");
}

// The diagonal of the box around an object's positions; 0 for an object without area.
double extentOf(const ModelObject& object) {
    std::array<double, 3> low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const ModelPrimitive& primitive : object.primitives) {
        for (const std::array<float, 3>& p : primitive.positions) {
            for (size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], double{p[k]});
                high[k] = std::max(high[k], double{p[k]});
            }
        }
    }
    return low[0] > high[0] ? 0 : std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

double extentOf(const ObjectMesh& mesh) {
    std::array<double, 3> low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const VertexRecord& v : mesh.vertices) {
        const std::array<double, 3> p{static_cast<double>(v.x), static_cast<double>(v.y),
                                      static_cast<double>(v.z)};
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    return low[0] > high[0] ? 0 : std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

// A factor short enough to read: three significant digits, no trailing zeros ("0.01", "100").
std::string factorText(double factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", factor);
    return text;
}

// The one factor by which each matched object's size differs from its original's (model,
// original): none when the objects differ each by its own factor (an edit, not a scale) or
// none can be measured.
std::optional<double> commonFactor(const std::vector<std::pair<double, double>>& extents) {
    std::optional<double> common;
    for (const auto& [model, original] : extents) {
        if (model <= 0 || original <= 0) {
            continue;
        }
        const double factor = model / original;
        if (common && std::abs(std::log(factor / *common)) > 0.01) {
            return std::nullopt;
        }
        common = common.value_or(factor);
    }
    return common;
}

// The sizes of a model taken at `scale` and of the package disagree: its objects are `factor`
// times their originals, far from `scale`.
bool contradicts(double factor, double scale) {
    const double ratio = factor / scale;
    return !(ratio > 0.5 && ratio < 2);
}

// A model whose every matched object is one factor, far from the scale it is taken at, times
// the size of its original was exported with another --scale than it is packed with. Without a
// --scale it is refused; an explicit --scale is obeyed, with a warning.
void checkModelScale(const std::vector<std::pair<double, double>>& extents,
                     std::optional<double> scaleGiven, const fs::path& modelName,
                     std::vector<std::string>& notes) {
    const double scale = scaleGiven.value_or(1.0);
    const std::optional<double> factor = commonFactor(extents);
    if (!factor || !contradicts(*factor, scale)) {
        return;
    }
    const std::string text = factorText(*factor);
    if (scaleGiven) {
        notes.push_back("warning: the model is " + text +
                        " times the package's size, but it is packed with --scale " +
                        factorText(scale) + ": was it exported with --scale " + text + "?");
        return;
    }
    throw wrongRequest(FaultPlace{modelName.string(), {}, {}},
                       "the model is " + text +
                           " times the package's size: was it exported with --scale " + text +
                           "? Pass --scale " + text + ", or --scale 1 to pack it as it is");
}

// A name field's name, cut and shown in UTF-8.
std::string shownName(std::string_view field) {
    return latin1ToUtf8(comparableName(field));
}

// The number of single-character edits that turn `a` into `b`, letters of either case alike.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::toupper(static_cast<unsigned char>(a[i - 1])) ==
                              std::toupper(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The group's names nearest to `node` (at most two, nearest first).
std::vector<std::string> nearestNames(const std::string& node,
                                      const std::vector<std::string>& names) {
    std::vector<std::pair<size_t, std::string>> byDistance;
    for (const std::string& name : names) {
        if (!name.empty() && std::none_of(byDistance.begin(), byDistance.end(),
                                          [&](const auto& each) { return each.second == name; })) {
            byDistance.emplace_back(editDistance(node, name), name);
        }
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> nearest;
    for (size_t i = 0; i < byDistance.size() && i < 2; ++i) {
        nearest.push_back(byDistance[i].second);
    }
    return nearest;
}

// The counts and texture names of a new record, for the plan's text.
void describeRecord(const PackedObject& packed, PlannedObject& planned) {
    planned.vertices = packed.vertices.size() / pak::kVertexRecordSize;
    planned.triangles = packed.polygons.size() / pak::kPolygonRecordSize;
    for (size_t at = 0; at + pak::kObjectTextureEntrySize <= packed.textureTable.size();
         at += pak::kObjectTextureEntrySize) {
        const std::string name(comparableName(
            std::string_view(packed.textureTable).substr(at, pak::kTextureNameSize)));
        if (!name.empty() && std::find(planned.textureNames.begin(), planned.textureNames.end(),
                                       name) == planned.textureNames.end()) {
            planned.textureNames.push_back(name);
        }
    }
}

// Refuses a plan in which a replaced or added object gives its polygons a texture that neither
// the original nor the plan has, as the renderer would find it missing.
void checkReferences(const PackPlan& plan, const std::vector<std::vector<std::string>>& references,
                     const TextureList& list, const fs::path& modelName) {
    for (size_t i = 0; i < references.size() && i < plan.objects.size(); ++i) {
        for (const std::string& name : references[i]) {
            const bool added = std::any_of(plan.textures.begin(), plan.textures.end(),
                                           [&](const PlannedTexture& texture) {
                                               return upperCase(texture.name) == upperCase(name);
                                           });
            if (!added && !list.findIgnoringCase(name)) {
                throw damaged(
                    FaultPlace{modelName.string(), "node \"" + plan.objects[i].node + "\"", {}},
                    "its polygons would name the texture " + latin1ToUtf8(name) +
                        ", which neither the package nor the model has");
            }
        }
    }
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
                  std::optional<double> scaleGiven, bool keepPalette, RunDisplay* display) {
    const double scale = scaleGiven.value_or(1.0);
    using Action = PlannedObject::Action;
    const std::string file = pak.path().string();
    const OriginalList& group = original.lists[static_cast<size_t>(groupNo)];
    PackPlan plan;
    plan.groupNo = groupNo;
    plan.notes = settleMaterialTextures(scene, pak, original.textures, modelName.string());
    // The texture names each replaced or added object gives its polygons anew, by the plan's
    // objects: each must name a texture the new package has.
    std::vector<std::vector<std::string>> newReferences;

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
    std::vector<std::pair<double, double>> extents;
    for (size_t o = 0; o < group.entries.size(); ++o) {
        if (matches[o]) {
            extents.emplace_back(extentOf(scene.objects[matches[o]->modelObject]),
                                 extentOf(meshes[o]));
        }
    }
    checkModelScale(extents, scaleGiven, modelName, plan.notes);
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
        planned.name = shownName(fields[o]);
        if (!matches[o]) {
            planned.action = Action::Removed;
            plan.objects.push_back(std::move(planned));
            continue;
        }
        planned.modelObject = matches[o]->modelObject;
        planned.match = matches[o]->withoutNumberSuffix ? PlannedObject::Match::WithoutNumberSuffix
                                                        : PlannedObject::Match::SameName;
        ModelObject& object = scene.objects[matches[o]->modelObject];
        planned.node = object.name;
        planned.originalVertices = meshes[o].vertices.size();
        planned.originalNormals = meshes[o].normals.size();
        planned.originalTriangles = meshes[o].polygons.size();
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
            const PackedObject packed =
                rebuildObject(object, scene, &was, was.mesh.nameField, frame, where);
            describeRecord(packed, planned);
            planned.record = layOutObject(packed, where);
            std::vector<std::string> references;
            for (const std::string& name : planned.textureNames) {
                bool had = false;
                for (size_t slot = 0; slot < was.mesh.textures.size() && !had; ++slot) {
                    had = was.mesh.textureName(slot) == name;
                }
                if (!had) {
                    references.push_back(name);
                }
            }
            newReferences.resize(plan.objects.size() + 1);
            newReferences.back() = std::move(references);
        }
        // The object and the model's arrays are done with: their memory goes back before the
        // next object's.
        meshes[o] = ObjectMesh();
        std::vector<ModelPrimitive>().swap(object.primitives);
        plan.objects.push_back(std::move(planned));
    }
    std::vector<std::string> groupNames;
    std::set<std::string> taken;  // the names of the objects the group keeps, in upper case
    for (size_t o = 0; o < fields.size(); ++o) {
        groupNames.push_back(shownName(fields[o]));
        if (matches[o]) {
            taken.insert(upperCase(comparableName(fields[o])));
        }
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
        planned.node = object.name;
        const std::string name = newObjectName(object.name, taken, where);
        const std::string nameField = textField(name, pak::kObjectNameSize);
        planned.name = name;
        if (name != comparableName(object.name)) {
            plan.notes.push_back(
                "node \"" + object.name + "\" is added as " + name + ": " +
                (name == withoutNumberSuffix(object.name)
                     ? "its number suffix dropped"
                     : "the group has " + std::string(withoutNumberSuffix(object.name))));
        }
        planned.nearest = nearestNames(object.name, groupNames);
        const PackedObject packed =
            rebuildObject(object, scene, nullptr, nameField, newFrame, where);
        describeRecord(packed, planned);
        planned.record = layOutObject(packed, where);
        newReferences.resize(plan.objects.size() + 1);
        newReferences.back() = planned.textureNames;
        plan.objects.push_back(std::move(planned));
    }
    plan.textures = planTextures(pak, original.textures, scene, materials, keepPalette, display);
    for (const ModelObject& object : scene.objects) {
        if (!object.ignored.empty()) {
            std::string line = "ignored: ";
            for (size_t i = 0; i < object.ignored.size(); ++i) {
                line += (i == 0 ? "" : ", ") + object.ignored[i];
            }
            plan.notes.push_back(line + " on node \"" + object.name + "\"");
        }
    }
    checkReferences(plan, newReferences, original.textures, modelName);
    return plan;
}

}  // namespace pak
