/*
 * Compares two packages the way pack compares a model with its original and gathers every
 * difference into a PackageDiff. diffPackages reads both packages strictly, compares their headers
 * field by field, and walks their groups by index. Within each group, compareGroup matches objects
 * by name and hands each pair to compareObjects. That step compares triangles pairwise when both
 * objects have the export's triangle count, and otherwise only counts the positions that are gone.
 * The texture lists are then paired by name, and a final whole-byte comparison sets sameBytes. All
 * findings become ValueChange entries or Count tallies, with values as decimal text and text
 * fields quoted in UTF-8.
 */
#include "pack/PackageDiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "model/ObjectMesh.h"
#include "model/OutputFrame.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "pack/ObjectConversion.h"
#include "pack/OriginalPackage.h"
#include "pack/PackNames.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/Latin1.h"
#include "util/LittleEndian.h"

namespace pak {

bool ObjectChange::geometryChanged() const {
    // Not being pairwise counts as a change by itself, because comparePositions sets it only when
    // the triangle lists could not be paired. The two texture lists are filled only when they
    // differ, so a non-empty one is a change too.
    return !pairwise || positions.differ > 0 || texCoords.differ > 0 || normals.differ > 0 ||
           polygonsChanged.differ > 0 || textureChanges > 0 || !texturesBefore.empty() ||
           !texturesAfter.empty();
}

namespace {

// A text field as shown: its NUL padding dropped, in UTF-8, quoted.
std::string quoted(std::string_view field) {
    // Only trailing NULs are dropped; a NUL inside the field stays in the quoted text.
    while (!field.empty() && field.back() == '\0') {
        field.remove_suffix(1);
    }
    return "\"" + latin1ToUtf8(field) + "\"";
}

void compareValue(std::vector<ValueChange>& changes, std::string what, int64_t before,
                  int64_t after) {
    // Equal values leave `changes` untouched, so an empty list means nothing differed.
    if (before != after) {
        changes.push_back({std::move(what), std::to_string(before), std::to_string(after)});
    }
}

void compareText(std::vector<ValueChange>& changes, std::string what, std::string_view before,
                 std::string_view after) {
    if (before != after) {
        changes.push_back({std::move(what), quoted(before), quoted(after)});
    }
}

int16_t int16At(std::string_view bytes, size_t at) {
    // The two bytes at `at` as a signed little-endian value; `at` is an absolute offset into the
    // header bytes.
    return int16FromLittleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

// The header's fields that say something of the model; the offsets of the texture list and of
// the first object list (60, 64, 100) are where things lie, and are left out.
std::vector<ValueChange> headerChanges(const std::string& before, const std::string& after) {
    std::vector<ValueChange> changes;
    auto text = [&](const char* name, size_t at, size_t size) {
        compareText(changes, name, std::string_view(before).substr(at, size),
                    std::string_view(after).substr(at, size));
    };
    auto value32 = [&](std::string name, size_t at) {
        compareValue(changes, std::move(name), int32At(before, at), int32At(after, at));
    };
    auto value16 = [&](size_t at) {
        compareValue(changes, "value at " + std::to_string(at), int16At(before, at),
                     int16At(after, at));
    };
    // Each field is named by its absolute offset unless it has a known name, so "value at 72"
    // means the 32-bit value at byte 72.
    text("tag", 0, pak::kTagSize);
    value32("version", 4);
    text("modelName", 8, pak::kModelNameSize);
    value32("value at 40", 40);
    value32("noOfGroups", 44);
    value32("value at 48", 48);
    value32("value at 52", 52);
    value32("headerInfoOffset", 56);
    // Seven 32-bit values at 68, 72, …, 92; 60 and 64 are skipped.
    for (size_t at = 68; at < 96; at += 4) {
        value32("value at " + std::to_string(at), at);
    }
    value16(96);
    value16(98);
    // From byte 104 on, each list descriptor gives two 16-bit values and a 32-bit value at +4. For
    // a descriptor at 104, these are "value at 104", "value at 106" and "value at 108".
    for (size_t at = 104; at < pak::kHeaderSize; at += pak::kListDescriptorSize) {
        value16(at);
        value16(at + 2);
        value32("value at " + std::to_string(at + 4), at + 4);
    }
    return changes;
}

// The names of the textures that an object's polygons show, in the order first shown.
std::vector<std::string> texturesShown(const ObjectMesh& mesh,
                                       const std::vector<PolygonIndices>& polygons) {
    std::vector<std::string> names;
    for (const PolygonIndices& polygon : polygons) {
        const std::string name =
            latin1ToUtf8(mesh.textureName(static_cast<size_t>(polygon.materialSlot)));
        // Polygons whose slot has no name are skipped, and a linear search keeps each name once in
        // order of first appearance.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

std::array<CornerValues, 3> cornersOf(const ObjectMesh& mesh, const PolygonIndices& polygon) {
    std::array<CornerValues, 3> corners{};
    for (size_t c = 0; c < 3; ++c) {
        const VertexRecord& v = mesh.vertices[static_cast<size_t>(polygon.vertices[c])];
        // Indices 0–2 hold the position and 3–4 the uv, all as doubles so that distance and exact
        // comparisons need no casts.
        corners[c] = {double(v.x), double(v.y), double(v.z), double(v.u), double(v.v)};
    }
    return corners;
}

double distance(const CornerValues& a, const CornerValues& b) {
    // Only the position takes part; uv is compared separately in compareTriangles.
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// The turn that puts most of `after`'s positions on `before`'s.
int closestTurn(const std::array<CornerValues, 3>& after,
                const std::array<CornerValues, 3>& before) {
    // bestSame starts at -1, so turn 0 wins when no corner coincides.
    int best = 0;
    int bestSame = -1;
    // Each of the six turns that turnedCorner knows is tried, counting corners whose positions are
    // exactly equal.
    for (int turn = 0; turn < 6; ++turn) {
        int same = 0;
        for (int c = 0; c < 3; ++c) {
            same += distance(after[static_cast<size_t>(turnedCorner(turn, c))],
                             before[static_cast<size_t>(c)]) == 0;
        }
        // The comparison is strict, so on a tie the earlier turn stays. If turns 2 and 4 both put
        // two corners in place, 2 is returned.
        if (same > bestSame) {
            best = turn, bestSame = same;
        }
    }
    return best;
}

bool sameNormalRecord(const NormalRecord& before, const NormalRecord& after) {
    const std::optional<FrameVector> was = normalInOutputFrame(before);
    const std::optional<FrameVector> now = normalInOutputFrame(after);
    // A normal with no output-frame form matches only another such normal, never a real direction.
    if (!was || !now) {
        return !was && !now;
    }
    return sameNormal(*was, {now->x, now->y, now->z});
}

// Triangle by triangle, in the export's order.
void compareTriangles(const ObjectMesh& before, const std::vector<PolygonIndices>& was,
                      const ObjectMesh& after, const std::vector<PolygonIndices>& now,
                      ObjectChange& change) {
    // Distinct indices of the earlier object are collected in sets. A vertex shared by five moved
    // triangles therefore counts once in positions.differ.
    std::set<int32_t> moved, retextured, turned;
    // The caller guarantees that `was` and `now` have the same size, and triangle t of one is
    // paired with triangle t of the other.
    for (size_t t = 0; t < was.size(); ++t) {
        bool differs = false;
        if (before.textureName(static_cast<size_t>(was[t].materialSlot)) !=
            after.textureName(static_cast<size_t>(now[t].materialSlot))) {
            ++change.textureChanges;
            differs = true;
        }
        const std::array<CornerValues, 3> wasCorners = cornersOf(before, was[t]);
        const std::array<CornerValues, 3> nowCorners = cornersOf(after, now[t]);
        // Without an exact turn the triangle counts as changed. The code then falls back to
        // cornerTurn with 3, and finally to the turn that puts the most positions in place, so
        // that corners are still paired for the per-corner counts below.
        int turn = cornerTurn(nowCorners, wasCorners);
        if (turn < 0) {
            differs = true;
            turn = cornerTurn(nowCorners, wasCorners, 3);
            if (turn < 0) {
                turn = closestTurn(nowCorners, wasCorners);
            }
        }
        for (int c = 0; c < 3; ++c) {
            // Earlier corner c is paired with the later corner the turn moves it to.
            const size_t at = static_cast<size_t>(turnedCorner(turn, c));
            const CornerValues& a = wasCorners[static_cast<size_t>(c)];
            const CornerValues& b = nowCorners[at];
            if (const double move = distance(a, b); move > 0) {
                moved.insert(was[t].vertices[static_cast<size_t>(c)]);
                change.largestMove = std::max(change.largestMove, move);
            }
            // The uv is compared exactly, with no tolerance.
            if (a[3] != b[3] || a[4] != b[4]) {
                retextured.insert(was[t].vertices[static_cast<size_t>(c)]);
            }
            // Normals are counted by the earlier object's normal index, while the later normal is
            // taken at the turned corner.
            const int32_t normal = was[t].normals[static_cast<size_t>(c)];
            if (!sameNormalRecord(before.normals[static_cast<size_t>(normal)],
                                  after.normals[static_cast<size_t>(now[t].normals[at])])) {
                turned.insert(normal);
                differs = true;
            }
        }
        // Each triangle adds at most one, whether its texture, its corner pairing or a normal
        // differs.
        change.polygonsChanged.differ += differs;
    }
    change.positions.differ = moved.size();
    change.texCoords.differ = retextured.size();
    change.normals.differ = turned.size();
}

// Another number of triangles: the earlier object's positions that the later one lacks.
void comparePositions(const ObjectMesh& before, const ObjectMesh& after, ObjectChange& change) {
    // Only exact positions count: an earlier vertex is counted when no later vertex has the same
    // x, y and z, and duplicate earlier vertices are each counted.
    std::set<std::array<int32_t, 3>> positions;
    for (const VertexRecord& v : after.vertices) {
        positions.insert({v.x, v.y, v.z});
    }
    for (const VertexRecord& v : before.vertices) {
        change.positions.differ += !positions.contains({v.x, v.y, v.z});
    }
    change.pairwise = false;
    // Every polygon is taken as changed, using the larger count. With 12 polygons before and 10
    // after, differ is 12.
    change.polygonsChanged.differ = std::max(before.polygons.size(), after.polygons.size());
}

// The values of an object that are kept as they are: the header values that are no count or
// offset, the record's first bytes, its list entry's values, and the values of each named
// texture slot (met by name).
void compareValues(const ObjectMesh& before, const std::array<int32_t, 11>& entryBefore,
                   const ObjectMesh& after, const std::array<int32_t, 11>& entryAfter,
                   ObjectChange& change) {
    // Header values are numbered from 1, and the count and offset ranges are skipped because they
    // follow the geometry and layout rather than the model's own values.
    for (int k = 1; k <= pak::kObjectHeaderValues; ++k) {
        if ((k >= pak::kNoOfObjTextures && k <= pak::kNoOfNormals) ||
            (k >= pak::kVertexOffset && k <= pak::kNormalOffset)) {
            continue;
        }
        compareValue(change.values, "header value #" + std::to_string(k), before.headerValue(k),
                     after.headerValue(k));
    }
    // Entry value 0 is what readGroup reads the object from, so it is a place and is skipped. The
    // remaining values are named 1-based, so index 1 becomes "list value 2".
    for (size_t v = 1; v < entryBefore.size(); ++v) {
        compareValue(change.values, "list value " + std::to_string(v + 1), entryBefore[v],
                     entryAfter[v]);
    }
    // Slots pair by their full name field, padding included, with the first later slot of that
    // name. Empty slots, slots with no later namesake and slots only in the later object are not
    // compared here.
    for (const ObjectTextureEntry& slot : before.textures) {
        if (slot.isEmpty()) {
            continue;
        }
        const auto same =
            std::find_if(after.textures.begin(), after.textures.end(),
                         [&](const auto& s) { return s.nameField == slot.nameField; });
        if (same == after.textures.end()) {
            continue;
        }
        const std::string name = "slot " + quoted(cutAtNul(slot.nameField)) + " ";
        // The four bytes are joined with b1 highest, so 1, 2, 3, 4 reads as 16909060.
        compareValue(change.values, name + "bytes",
                     int64_t{slot.b1} << 24 | slot.b2 << 16 | slot.b3 << 8 | slot.b4,
                     int64_t{same->b1} << 24 | same->b2 << 16 | same->b3 << 8 | same->b4);
        // The float is compared bit for bit, so a NaN equals itself while 0.0 and -0.0 differ.
        // std::to_string's six decimals can then show two equal-looking texts.
        if (std::memcmp(&slot.f, &same->f, sizeof slot.f) != 0) {
            change.values.push_back(
                {name + "float", std::to_string(slot.f), std::to_string(same->f)});
        }
        compareValue(change.values, name + "s1", slot.s1, same->s1);
        compareValue(change.values, name + "s2", slot.s2, same->s2);
        compareValue(change.values, name + "l", slot.l, same->l);
    }
}

// meshes[i] and entries[i] belong to the same row of the group's list.
struct GroupRead {
    std::vector<ObjectMesh> meshes;
    std::vector<std::array<int32_t, 11>> entries;
};

GroupRead readGroup(PakReader& pak, const OriginalList& list) {
    GroupRead group;
    for (size_t o = 0; o < list.entries.size(); ++o) {
        group.meshes.push_back(
            readObjectMesh(pak, list.entries[o][0], "object row " + std::to_string(o + 1)));
        group.entries.push_back(list.entries[o]);
    }
    return group;
}

ObjectChange compareObjects(const ObjectMesh& before, const ObjectMesh& after) {
    ObjectChange change;
    change.name = latin1ToUtf8(comparableName(before.nameField));
    change.positions.of = before.vertices.size();
    change.texCoords.of = before.vertices.size();
    change.normals.of = before.normals.size();
    change.polygonsChanged.of = before.polygons.size();
    change.polygonsAfter = after.polygons.size();
    const std::optional<std::vector<PolygonIndices>> was = polygonsInExportOrder(before);
    const std::optional<std::vector<PolygonIndices>> now = polygonsInExportOrder(after);
    // Pairwise comparison needs both export orders and equal triangle counts; anything else falls
    // back to counting vanished positions.
    if (was && now && was->size() == now->size()) {
        compareTriangles(before, *was, after, *now, change);
    } else {
        comparePositions(before, after, change);
    }
    // An object without an export order is taken to show no textures.
    const std::vector<std::string> shownBefore =
        was ? texturesShown(before, *was) : std::vector<std::string>();
    const std::vector<std::string> shownAfter =
        now ? texturesShown(after, *now) : std::vector<std::string>();
    if (shownBefore != shownAfter) {
        change.texturesBefore = shownBefore;
        change.texturesAfter = shownAfter;
    }
    return change;
}

GroupChange compareGroup(PakReader& before, const OriginalList& listBefore, PakReader& after,
                         const OriginalList& listAfter) {
    using Kind = ObjectChange::Kind;
    GroupChange group;
    // Only list values 1 and 3 are compared as the list's own values.
    compareValue(group.values, "list value 1", listBefore.value1, listAfter.value1);
    compareValue(group.values, "list value 3", listBefore.value3, listAfter.value3);
    const GroupRead was = readGroup(before, listBefore);
    const GroupRead now = readGroup(after, listAfter);
    std::vector<std::string> fields;
    for (const ObjectMesh& mesh : was.meshes) {
        fields.push_back(mesh.nameField);
    }
    // The later package's names as pack takes a model's: UTF-8.
    std::vector<std::string> names;
    for (const ObjectMesh& mesh : now.meshes) {
        names.push_back(latin1ToUtf8(comparableName(mesh.nameField)));
    }
    // Earlier objects are passed as raw name fields and later ones as UTF-8 comparable names, the
    // way pack matches a model's objects to the original's. The result holds one entry per earlier
    // row.
    const std::vector<std::optional<NameMatch>> matches = matchObjectsByName(fields, names);
    std::vector<bool> matched(names.size(), false);
    for (size_t o = 0; o < matches.size(); ++o) {
        // Cancellation is checked once per earlier object, because reading and comparing each pair
        // can be slow.
        throwIfCancelled();
        const ObjectMesh& mesh = was.meshes[o];
        if (!matches[o]) {
            ObjectChange removed;
            removed.kind = Kind::Removed;
            removed.name = latin1ToUtf8(comparableName(mesh.nameField));
            removed.rowBefore = o;
            removed.vertices = mesh.vertices.size();
            removed.polygons = mesh.polygons.size();
            group.changes.push_back(std::move(removed));
            continue;
        }
        const size_t m = matches[o]->modelObject;
        matched[m] = true;
        ObjectChange change = compareObjects(mesh, now.meshes[m]);
        change.rowBefore = o;
        change.rowAfter = m;
        // Even matched names are compared as raw fields, so a difference only in padding is still
        // reported.
        compareText(change.values, "name field", mesh.nameField, now.meshes[m].nameField);
        // These are the record's bytes ahead of its name, read straight from each package.
        compareText(change.values, "first bytes",
                    rawBytes(before, mesh.objectOffset, pak::kObjectNameOffset),
                    rawBytes(after, now.meshes[m].objectOffset, pak::kObjectNameOffset));
        compareValues(mesh, was.entries[o], now.meshes[m], now.entries[m], change);
        // A matched pair is listed only when its geometry or a kept value differs.
        if (change.geometryChanged() || !change.values.empty()) {
            group.changes.push_back(std::move(change));
        }
    }
    // Later rows no earlier object claimed become additions, listed after all earlier rows.
    for (size_t m = 0; m < names.size(); ++m) {
        if (!matched[m]) {
            ObjectChange added;
            added.kind = Kind::Added;
            added.name = names[m];
            added.rowAfter = m;
            added.vertices = now.meshes[m].vertices.size();
            added.polygons = now.meshes[m].polygons.size();
            if (const auto polygons = polygonsInExportOrder(now.meshes[m])) {
                added.texturesAfter = texturesShown(now.meshes[m], *polygons);
            }
            group.changes.push_back(std::move(added));
        }
    }
    return group;
}

// The texture entries of one name, in list order, as both packages have them.
std::vector<TextureChange> compareTextures(PakReader& before, const TextureList& listBefore,
                                           PakReader& after, const TextureList& listAfter) {
    using Kind = TextureChange::Kind;
    std::vector<TextureChange> changes;
    // Each later entry is used at most once. Duplicate names therefore pair in list order: the
    // first earlier "A" with the first later "A", the second with the second.
    std::vector<bool> met(listAfter.entries().size(), false);
    for (const TextureListEntry& entry : listBefore.entries()) {
        throwIfCancelled();
        TextureChange change;
        change.name = latin1ToUtf8(entry.name);
        change.widthBefore = entry.width, change.heightBefore = entry.height;
        const TextureListEntry* same = nullptr;
        for (size_t a = 0; a < listAfter.entries().size() && !same; ++a) {
            if (!met[a] && listAfter.entries()[a].name == entry.name) {
                met[a] = true;
                same = &listAfter.entries()[a];
            }
        }
        if (!same) {
            change.kind = Kind::Removed;
            changes.push_back(std::move(change));
            continue;
        }
        change.widthAfter = same->width, change.heightAfter = same->height;
        // The fixed part of each entry gives the name field and the 16-bit values at 12 and 14.
        const std::string fixedBefore =
            rawBytes(before, entry.entryOffset, pak::kTextureEntryHeaderSize);
        const std::string fixedAfter =
            rawBytes(after, same->entryOffset, pak::kTextureEntryHeaderSize);
        compareText(change.values, "name field", fixedBefore.substr(0, pak::kTextureNameSize),
                    fixedAfter.substr(0, pak::kTextureNameSize));
        compareValue(change.values, "value at 12", int16At(fixedBefore, 12),
                     int16At(fixedAfter, 12));
        compareValue(change.values, "value at 14", int16At(fixedBefore, 14),
                     int16At(fixedAfter, 14));
        const TextureImage was = readTexture(before, entry);
        const TextureImage now = readTexture(after, *same);
        change.palette.of = 256;
        // The palette is walked as three-byte colours, and a colour counts once however many of
        // its bytes differ.
        for (size_t c = 0; c < was.palette.size(); c += 3) {
            change.palette.differ += !std::equal(
                was.palette.begin() + c, was.palette.begin() + c + 3, now.palette.begin() + c);
        }
        // Pixels are compared only at equal sizes, through rgb, so a changed palette index that
        // still shows the same colour is not counted.
        if (was.width == now.width && was.height == now.height) {
            Count pixels{0, was.pixels.size()};
            for (int y = 0; y < was.height; ++y) {
                for (int x = 0; x < was.width; ++x) {
                    pixels.differ += was.rgb(x, y) != now.rgb(x, y);
                }
            }
            change.pixels = pixels;
        }
        // A missing pixel count means the size changed, which is itself a change worth listing.
        if (!change.pixels || change.pixels->differ > 0 || change.palette.differ > 0 ||
            !change.values.empty()) {
            changes.push_back(std::move(change));
        }
    }
    for (size_t a = 0; a < listAfter.entries().size(); ++a) {
        if (!met[a]) {
            const TextureListEntry& entry = listAfter.entries()[a];
            TextureChange added;
            added.kind = Kind::Added;
            added.name = latin1ToUtf8(entry.name);
            added.widthAfter = entry.width, added.heightAfter = entry.height;
            changes.push_back(std::move(added));
        }
    }
    return changes;
}

bool sameBytes(PakReader& before, PakReader& after) {
    // The lengths are compared first, so packages of different sizes are never read whole.
    return before.length() == after.length() &&
           rawBytes(before, 0, before.length()) == rawBytes(after, 0, after.length());
}

}  // namespace

PackageDiff diffPackages(PakReader& before, PakReader& after, std::optional<int16_t> groupNo) {
    // Both readers are set strict before anything is read from them.
    before.setStrict(true);
    after.setStrict(true);
    const OriginalPackage was = readOriginalPackage(before);
    const OriginalPackage now = readOriginalPackage(after);
    const size_t groups = std::max(was.lists.size(), now.lists.size());
    // A negative groupNo converts to a huge size_t, so it is rejected along with numbers past both
    // packages' groups.
    if (groupNo && static_cast<size_t>(*groupNo) >= groups) {
        throw wrongRequest("neither package has group " + std::to_string(*groupNo) +
                           ": the first has " + std::to_string(was.lists.size()) +
                           " groups, the second " + std::to_string(now.lists.size()));
    }
    PackageDiff diff;
    diff.groupNo = groupNo;
    // The header is compared even when only one group is requested.
    diff.header = headerChanges(was.header, now.header);
    for (size_t g = 0; g < groups; ++g) {
        if (groupNo && static_cast<size_t>(*groupNo) != g) {
            continue;
        }
        GroupChange group;
        if (g >= now.lists.size()) {
            group.kind = GroupChange::Kind::Removed;
            group.objects = was.lists[g].entries.size();
        } else if (g >= was.lists.size()) {
            group.kind = GroupChange::Kind::Added;
            group.objects = now.lists[g].entries.size();
        } else {
            group = compareGroup(before, was.lists[g], after, now.lists[g]);
            // A group in both packages with nothing different is left out, so diff.groups holds
            // only changed groups.
            if (group.values.empty() && group.changes.empty()) {
                continue;
            }
        }
        // The number is set after compareGroup, whose result carries the default 0.
        group.groupNo = static_cast<int>(g);
        diff.groups.push_back(std::move(group));
    }
    // Textures and byte identity are compared whatever group was asked for.
    diff.textures = compareTextures(before, was.textures, after, now.textures);
    diff.sameBytes = sameBytes(before, after);
    return diff;
}

}  // namespace pak
