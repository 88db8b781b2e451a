/*
 * Turns a PackageEntry into catalog.json's object for it, and turns such an object back into an
 * index card. ordered_json keeps the keys in the order they are written here, so the same entry
 * always gives the same text. cardOfJson reads the very fields that cardOf takes from the entry,
 * so a card can be rebuilt from a package's stored JSON alone.
 */
#include "catalog/EntryJson.h"

#include <nlohmann/json.hpp>

#include "catalog/WebText.h"

namespace pak {

namespace {

using json = nlohmann::ordered_json;

// Each name is written twice: as text and as the hex of its raw bytes beside it.
json nameJson(std::string_view latin1) {
    return {{"text", catalogName(latin1)}, {"hex", hexText(latin1)}};
}

// An empty string is written as null; cardOfJson relies on this when it reads a null "damage" or
// "problem" as none.
json optionalText(const std::string& text) {
    return text.empty() ? json(nullptr) : json(text);
}

json groupJson(const EntryGroup& group, int groupNo) {
    json objects = json::array();
    for (const EntryObject& object : group.objects) {
        objects.push_back({{"name", nameJson(object.name)},
                           {"offset", object.offset},
                           {"values", object.valuesRead ? json(object.values) : json(nullptr)}});
    }
    return {{"group", groupNo},
            {"objects", objects},
            {"vertices", group.vertices},
            {"polygons", group.polygons},
            {"triangles", group.triangles},
            {"textures", group.textures},
            {"bounds", {{"low", group.boundsLow}, {"high", group.boundsHigh}}},
            {"problem", optionalText(group.problem)}};
}

}  // namespace

std::string entryJson(const PackageEntry& entry, bool withSite) {
    json groups = json::array();
    // Groups are numbered by their position, group 0 first.
    for (size_t g = 0; g < entry.groups.size(); ++g) {
        groups.push_back(groupJson(entry.groups[g], static_cast<int>(g)));
        // The GLB size and the view flag describe files of the site, so output without the site
        // leaves them out.
        if (withSite) {
            groups.back()["glbSize"] = entry.groups[g].glbSize;
            groups.back()["viewEmbedded"] = entry.groups[g].viewEmbedded;
        }
    }
    json textures = json::array();
    for (const EntryTexture& texture : entry.textures) {
        textures.push_back({{"name", nameJson(texture.name)},
                            {"width", texture.width},
                            {"height", texture.height}});
    }
    const PakHeader& header = entry.header;
    json document = {
        {"path", {{"text", entry.path}, {"hex", entry.pathHex}}},
        {"size", entry.size},
        {"sha256", entry.sha256},
        {"modelName", nameJson(header.modelName)},
        {"tag", nameJson(header.tag)},
        {"version", header.version},
        {"headerRead", entry.headerRead},
        {"header",
         {{"noOfGroups", header.noOfGroups},
          {"headerInfoOffset", header.headerInfoOffset},
          {"textureListOffset", header.textureListOffset},
          {"textureListEnd", header.textureListEnd},
          {"noOfTextures", header.noOfTextures},
          {"startOfObjList", header.startOfObjList}}},
        {"infoLines", entry.infoLines},
        {"groups", groups},
        {"textures", textures},
        {"warnings", entry.warnings},
        {"damage", optionalText(entry.damage)},
    };
    // Only output with its site carries "slug" and the per-file SHA-256 list; cardOfJson needs the
    // slug, so it refuses JSON written without them.
    if (withSite) {
        document["slug"] = entry.slug;
        json files = json::array();
        for (const SiteFile& file : entry.files) {
            files.push_back({{"path", file.path}, {"sha256", file.sha256}});
        }
        document["files"] = files;
    }
    // Names come as Latin-1 made UTF-8; a path of the file system that is no UTF-8 is shown
    // with replacement characters (its bytes stay in "hex").
    return document.dump(1, ' ', false, json::error_handler_t::replace);
}

CatalogCard cardOf(const PackageEntry& entry) {
    CatalogCard card;
    card.name = entry.modelName();
    card.path = entry.path;
    card.slug = entry.slug;
    card.sha256 = entry.sha256;
    card.size = entry.size;
    card.groups = static_cast<int64_t>(entry.groups.size());
    card.objects = entry.objectCount();
    card.triangles = entry.triangleCount();
    card.textures = static_cast<int64_t>(entry.textures.size());
    card.damaged = !entry.damage.empty();
    card.warnings = static_cast<int64_t>(entry.warnings.size());
    // The thumbnail depends on group 0 alone: a package with no groups, or whose group 0 has a
    // problem, shows no picture.
    card.thumbnail = !entry.groups.empty() && entry.groups.front().problem.empty();
    return card;
}

CatalogCard cardOfJson(std::string_view text) {
    const json document = json::parse(text);
    CatalogCard card;
    // Each at() throws when its key is missing and get() throws on a wrong type, which is how text
    // that is not a site entry is refused.
    const std::string name = document.at("modelName").at("text").get<std::string>();
    card.path = document.at("path").at("text").get<std::string>();
    // An empty model name falls back to the path, as PackageEntry::modelName does.
    card.name = name.empty() ? card.path : name;
    card.slug = document.at("slug").get<std::string>();
    card.sha256 = document.at("sha256").get<std::string>();
    card.size = document.at("size").get<int64_t>();
    const json& groups = document.at("groups");
    card.groups = static_cast<int64_t>(groups.size());
    // Objects and triangles are summed over the groups as objectCount and triangleCount do, so a
    // card read back matches one made from the entry.
    for (const json& group : groups) {
        card.objects += static_cast<int64_t>(group.at("objects").size());
        card.triangles += group.at("triangles").get<int64_t>();
    }
    card.textures = static_cast<int64_t>(document.at("textures").size());
    card.damaged = !document.at("damage").is_null();
    card.warnings = static_cast<int64_t>(document.at("warnings").size());
    // A null "problem" is how optionalText wrote an empty one, so this agrees with cardOf's test
    // of group 0.
    card.thumbnail = !groups.empty() && groups.front().at("problem").is_null();
    return card;
}

}  // namespace pak
