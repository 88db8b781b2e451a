#pragma once

// One package's part of the site: packages/<slug>/ with its page, pictures, GLBs, textures, a
// copy of the package and entry.json, the entry the index and catalog.json are made from.

#include <cstdint>
#include <filesystem>
#include <string>

#include "catalog/PackageEntry.h"
#include "catalog/SiteFiles.h"

namespace pak {

// A GLB larger than this is only offered for download: a page would carry it as a script a
// third larger again.
inline constexpr int64_t kLargestViewedGlb = 16 * 1000 * 1000;

// The two pictures of each group, drawn on a transparent background.
inline constexpr int kThumbnailWidth = 148;
inline constexpr int kThumbnailHeight = 125;
inline constexpr int kLargePictureWidth = 750;
inline constexpr int kLargePictureHeight = 650;

// A package as the catalogue found it.
struct FoundPackage {
    std::filesystem::path file;
    // Its path below the PATH it was found under (its name, for a PATH that is the package).
    std::string relativePath;
};

// packages/<slug> of a package: its file name made safe, and a digest of its absolute path, so
// that two packages never share a folder and a run finds the folder of the last one again.
std::string packageSlug(const FoundPackage& package);

// Writes the package's folder and gives its entry, with the files written. A damaged package
// gets a page that says what is wrong. Throws on a file that cannot be read or written, and on
// a cancellation; what it wrote of the folder stays whole, file by file.
PackageEntry writePackageSite(const SiteFiles& site, const FoundPackage& package,
                              const std::string& bytes, const std::string& title,
                              bool viewerScripts);

// Where entry.json of a package lies in the site.
std::string entryFileOf(const std::string& slug);

}  // namespace pak
