#pragma once

// `pakexport catalog`: the packages under the PATHs as one static site. Packages are done N at a
// time; each one's folder is written whole before the index, catalog.json and catalog.csv name
// it. A second run redoes only the packages whose SHA-256 changed (all of them when the title or
// the program's version changed), and removes the folders of packages that are gone, file by
// file as their entries list them; nothing else in the site is removed.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/PackageSite.h"

namespace pak {

// The maker that a site records: the catalogue of this version, whichever program ran it, so
// that pakexport and the window each update what the other made.
std::string catalogGenerator();

struct CatalogRequest {
    std::vector<std::filesystem::path> paths;  // packages or folders searched for *.pak
    std::filesystem::path site;
    std::string title = "Model catalogue";
    int jobs = 1;
    std::filesystem::path threeFolder;  // where the 3D view's scripts are installed
    std::string generator = catalogGenerator();
};

struct CatalogSummary {
    size_t packages = 0;
    size_t damaged = 0;
    size_t unchanged = 0;
    size_t removed = 0;
    // Packages that could not be read or written, with why; they have no card.
    std::vector<std::string> failures;
    bool viewerScripts = false;
    bool cancelled = false;
};

// "catalog: 4 packages (1 damaged, 0 unchanged, 0 removed) in 1.1 s -> `index`"
std::string catalogSummaryLine(const CatalogSummary& summary, double seconds,
                               std::string_view index);

// The packages of the PATHs, sorted, none of them inside `site`. A PATH that is neither a
// package nor a folder throws a wrong-request error.
std::vector<FoundPackage> findPackages(const std::vector<std::filesystem::path>& paths,
                                       const std::filesystem::path& site);

// Told of each package done, from the calling thread.
using CatalogProgress = std::function<void(size_t done, size_t total)>;

// Makes the catalogue. A cancellation stops it after the packages in hand, leaving the index
// of the run before (which names only folders that are whole) and `cancelled` set.
CatalogSummary makeCatalog(const CatalogRequest& request, const CatalogProgress& progress = {});

}  // namespace pak
