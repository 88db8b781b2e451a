#pragma once

#include <filesystem>

#include "catalog/SiteFiles.h"

namespace pak {

// The files of the three.js release the 3D view runs on (classic scripts, which a page opened
// from disk may load), in the folder an install puts them.
inline constexpr const char* kViewerScripts[] = {
    "three.min.js", "examples/js/loaders/GLTFLoader.js", "examples/js/controls/OrbitControls.js"};

// True when `threeFolder` holds every one of kViewerScripts.
bool hasViewerScripts(const std::filesystem::path& threeFolder);

// Writes assets/: the style sheet, the index's and the package pages' scripts, and, when
// `threeFolder` has them, copies of the viewer's scripts. Gives the files it wrote, relative to
// the site.
std::vector<std::string> writeSiteAssets(const SiteFiles& site,
                                         const std::filesystem::path& threeFolder);

}  // namespace pak
