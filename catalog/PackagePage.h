#pragma once

#include <string>

#include "catalog/PackageEntry.h"

namespace pak {

// The page of one package (packages/<slug>/index.html): its header as the Info pane shows it,
// its SHA-256 and download, a 3D view with a button per group, each group's picture, GLB,
// counts and object table, and its textures. A damaged package's page says what is wrong first.
// `viewerScripts`: the site has the 3D view's scripts.
std::string packagePage(const PackageEntry& entry, const std::string& title, bool viewerScripts);

}  // namespace pak
