#pragma once

#include <cstdint>
#include <functional>

#include "catalog/PackageEntry.h"
#include "model/PakReader.h"

namespace pak {

struct GroupScene;

// Told of each group once it is read for the renderer, to draw and export it.
using GroupSceneUse =
    std::function<void(int16_t groupNo, const GroupScene& scene, EntryGroup& group)>;

// The catalogue's groups of a package: the first ones, as many as an export reaches.
inline constexpr int kMostCatalogGroups = 256;

// Reads the package's header (and the Info pane's lines), each group's object table, scene
// and counts, and the texture list. A damaged package is read as far as it can be: the
// entry's `damage` says what is wrong, a group that cannot be read keeps its `problem`. Only
// a file that cannot be read, or a cancellation, throws. Fills everything but the path, slug,
// size, checksum and files.
PackageEntry readPackageEntry(const PackageSource& package, const GroupSceneUse& use = {});

// The entry of the package file at `path`, named by `path` as given: readPackageEntry with the
// file's size and SHA-256, as `pakexport info --json` prints it. A file that cannot be read
// throws a file error.
PackageEntry describePackageFile(const std::string& path);

}  // namespace pak
