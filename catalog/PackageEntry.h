#pragma once

// What the catalogue knows of one package: its file, header, groups, textures, warnings or
// damage, and the site's files made of it. It becomes the package's part of catalog.json
// (entryJson) and the card of the index.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PakLayout.h"

namespace pak {

// The version of catalog.json's layout; a change that a reader could trip over raises it.
inline constexpr int kCatalogSchemaVersion = 1;

struct EntryObject {
    std::string name;  // as read, 8 bytes with the NUL padding
    int32_t offset = 0;
    bool valuesRead = false;
    std::array<int32_t, pak::kObjectHeaderValues> values{};
};

struct EntryGroup {
    std::vector<EntryObject> objects;
    int64_t vertices = 0;   // of the objects read whole
    int64_t polygons = 0;   // as stored
    int64_t triangles = 0;  // drawn
    int textures = 0;       // texture slots of the group's objects that name a texture
    std::array<float, 3> boundsLow{};
    std::array<float, 3> boundsHigh{};
    std::string problem;  // why the group could not be read whole; empty when it could
    int64_t glbSize = 0;
    bool viewEmbedded = false;  // the GLB also comes as a script for the 3D view
};

struct EntryTexture {
    std::string name;  // as read, cut at its first NUL
    int32_t width = 0;
    int32_t height = 0;
    bool pictured = false;  // its PNG was written
};

struct SiteFile {
    std::string path;  // relative to the site, "/" between folders
    std::string sha256;
};

struct PackageEntry {
    std::string path;     // relative to the PATH it was found under, UTF-8
    std::string pathHex;  // the same as the bytes of the file system
    std::string slug;     // its folder in the site: packages/<slug>/
    int64_t size = 0;
    std::string sha256;
    bool headerRead = false;
    PakHeader header;
    std::vector<std::string> infoLines;  // the lines of the viewer's Info pane
    std::vector<EntryGroup> groups;
    std::vector<EntryTexture> textures;
    std::vector<std::string> warnings;
    std::string damage;  // what is wrong with a damaged package; empty for a sound one
    std::vector<SiteFile> files;

    int64_t objectCount() const;
    int64_t triangleCount() const;
    std::string modelName() const;  // the model name as UTF-8 without NULs, or the file's
};

}  // namespace pak
