#pragma once

// A package's part of catalog.json (and of `pakexport info --json`), and the index card read
// back from it.

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/PackageEntry.h"

namespace pak {

// The entry as one JSON object; the site's fields (its folder and files) only `withSite`.
std::string entryJson(const PackageEntry& entry, bool withSite);

// What the index shows of a package.
struct CatalogCard {
    std::string name;  // UTF-8
    std::string path;
    std::string slug;
    std::string sha256;
    int64_t size = 0;
    int64_t groups = 0;
    int64_t objects = 0;
    int64_t triangles = 0;
    int64_t textures = 0;
    bool damaged = false;
    int64_t warnings = 0;
    bool thumbnail = false;  // group 0 was drawn
};

CatalogCard cardOf(const PackageEntry& entry);
// The card of an entry as entryJson wrote it with its site; throws when it is not one.
CatalogCard cardOfJson(std::string_view json);

}  // namespace pak
