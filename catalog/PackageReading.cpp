/*
 * Reads one package into a PackageEntry: the header inspection first, then the texture list, then
 * each group's object table and scene. Failures are sorted by kind: a file error or a cancellation
 * propagates, a failed or refused header makes a damaged entry with only its info lines, a
 * texture-list failure becomes a warning, and a failed group gets its own problem while the later
 * groups are still read. The messages are turned into UTF-8 once at the end, and
 * describePackageFile adds the path, size and SHA-256.
 */
#include "catalog/PackageReading.h"

#include <algorithm>

#include "catalog/CatalogDisplay.h"
#include "catalog/PackageSite.h"
#include "catalog/Sha256.h"
#include "catalog/WebText.h"
#include "export/classic/PackageCheck.h"
#include "model/GroupObjects.h"
#include "model/ObjectTableLoading.h"
#include "model/PakInfo.h"
#include "model/TextureImage.h"
#include "render/GroupScene.h"
#include "util/Errors.h"
#include "util/WholeFile.h"

namespace pak {

namespace {

void readObjectTable(PakReader& pak, const PakHeader& header, int16_t groupNo, EntryGroup& group) {
    GroupObjects objects;
    ObjectTableLoader loader(pak, header, objects);
    // The object lists are scanned before any object header is loaded; loadObjectHeaders fills the
    // rows the scan found.
    loader.scanObjectLists(groupNo);
    try {
        loader.loadObjectHeaders();
    } catch (const PakError&) {
        // The rows read so far are kept, with the values that were read.
        for (const GroupObject& object : objects.rows()) {
            group.objects.push_back({object.name, object.offset, object.valuesRead, object.values});
        }
        // The error is rethrown so the caller records the group's problem; polygons and texture
        // slots are summed only for a table read whole.
        throw;
    }
    for (const GroupObject& object : objects.rows()) {
        group.objects.push_back({object.name, object.offset, object.valuesRead, object.values});
        group.polygons += object.value(pak::kNoOfPolys);
        group.textures += object.value(pak::kNoOfObjTextures);
    }
}

void readGroup(PakReader& pak, const PakHeader& header, int16_t groupNo, EntryGroup& group,
               std::vector<std::string>& warnings, const GroupSceneUse& use) {
    // The table is read before the scene, so a table that fails leaves the group without vertices,
    // triangles or bounds.
    readObjectTable(pak, header, groupNo, group);
    const GroupScene scene = loadGroupScene(pak, header, groupNo);
    group.vertices = scene.vertices;
    group.triangles = static_cast<int64_t>(scene.scene.triangles.size());
    const SceneBounds bounds = boundsOf(scene.scene);
    group.boundsLow = {bounds.low.x, bounds.low.y, bounds.low.z};
    group.boundsHigh = {bounds.high.x, bounds.high.y, bounds.high.z};
    // Scene problems do not fail the group; each one becomes a warning tagged with its group, such
    // as "group 1: ...".
    for (const std::string& line : scene.problems.lines()) {
        warnings.push_back("group " + std::to_string(groupNo) + ": " + line);
    }
    // When a use is given, the loaded scene is handed to it before the scene goes out of scope.
    if (use) {
        use(groupNo, scene, group);
    }
}

}  // namespace

int64_t PackageEntry::objectCount() const {
    int64_t count = 0;
    for (const EntryGroup& group : groups) {
        count += static_cast<int64_t>(group.objects.size());
    }
    return count;
}

int64_t PackageEntry::triangleCount() const {
    int64_t count = 0;
    for (const EntryGroup& group : groups) {
        count += group.triangles;
    }
    return count;
}

std::string PackageEntry::modelName() const {
    const std::string name = catalogName(header.objName);
    // An empty name falls back to the path.
    return name.empty() ? path : name;
}

namespace {

// The messages as UTF-8 (a name in them is Latin-1).
void makeMessagesText(PackageEntry& entry) {
    for (std::string& line : entry.infoLines) {
        line = catalogText(line);
    }
    for (std::string& line : entry.warnings) {
        line = catalogText(line);
    }
    for (EntryGroup& group : entry.groups) {
        group.problem = catalogText(group.problem);
    }
    entry.damage = catalogText(entry.damage);
}

PackageEntry readEntry(const PackageSource& package, const GroupSceneUse& use) {
    PackageEntry entry;
    CatalogDisplay display;
    HeaderReading reading;
    try {
        // Only file errors and cancellation leave readEntry from here; any other failure makes a
        // damaged entry with the info lines shown so far, headerRead false and no groups.
        reading = inspectPackage(package, display, {}, &entry.header);
    } catch (const PakError& error) {
        if (error.kind() == ErrorKind::File || error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        entry.infoLines = display.infoLines();
        entry.damage = error.what();
        return entry;
    }
    entry.infoLines = display.infoLines();
    entry.header = reading.header;
    // A header that was read but refused is damage as well, with its refusal as the reason.
    if (!reading.accepted()) {
        entry.damage = reading.refusal();
        return entry;
    }
    entry.headerRead = true;
    // The damage found here may be empty; a group that fails later fills it only while it still
    // is.
    entry.damage = findPackageDamage(package, reading.header);

    PakReader pak = openPackage(package);
    pak.setStrict(true);
    try {
        const TextureList list = TextureList::read(pak, reading.header.textureListOffset);
        for (const TextureListEntry& texture : list.entries()) {
            entry.textures.push_back({texture.name, texture.width, texture.height, false});
        }
    } catch (const PakError& error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        // A broken texture list is only a warning, and the groups are read regardless.
        entry.warnings.push_back(std::string("texture list: ") + error.what());
    }
    // A negative group count reads no groups, and a large one is cut at kMostCatalogGroups.
    const int groups = std::clamp(reading.header.noOfGroups, 0, kMostCatalogGroups);
    entry.groups.resize(static_cast<size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        EntryGroup& group = entry.groups[static_cast<size_t>(g)];
        try {
            readGroup(pak, reading.header, static_cast<int16_t>(g), group, entry.warnings, use);
        } catch (const PakError& error) {
            if (error.kind() == ErrorKind::Cancelled || error.kind() == ErrorKind::File) {
                throw;
            }
            group.problem = error.what();
            if (entry.damage.empty()) {
                // Only the first failing group names the damage: with none found before, group 2
                // failing with "bad offset" gives "group 2: bad offset".
                entry.damage = "group " + std::to_string(g) + ": " + group.problem;
            }
        }
    }
    return entry;
}

}  // namespace

PackageEntry readPackageEntry(const PackageSource& package, const GroupSceneUse& use) {
    PackageEntry entry = readEntry(package, use);
    // The conversion runs once, after every message is in, whichever way readEntry returned.
    makeMessagesText(entry);
    return entry;
}

PackageEntry describePackageFile(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    // readPackageEntry leaves the path, size and SHA-256 unset; they are filled here from the path
    // as given and the bytes read.
    PackageEntry entry = readPackageEntry(PackageSource(path, bytes));
    entry.path = path;
    entry.pathHex = hexText(path);
    entry.size = static_cast<int64_t>(bytes.size());
    entry.sha256 = sha256Hex(bytes);
    return entry;
}

}  // namespace pak
