#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pak {

// `pakexport catalog PATH... --out SITE [-j N] [--title TEXT] [--strict]`.
struct CatalogOptions {
    std::vector<std::string> paths;
    std::filesystem::path site;
    std::string title = "Model catalogue";
    int jobs = 1;
    // A damaged package makes the exit status 1.
    bool strict = false;
    bool showProgress = false;
    // Where the 3D view's scripts are installed.
    std::filesystem::path threeFolder;
};

// The options from the words after "catalog"; nullopt with `problem` set on a wrong call.
std::optional<CatalogOptions> parseCatalogOptions(const std::vector<std::string>& args,
                                                  std::string& problem);

// Makes the catalogue and prints one summary line. Returns 0 when it was written (damaged
// packages included, unless --strict), 1 when a package could not be read or written or a damaged
// one met --strict, 2 on a PATH that is no package or folder, 128 + the signal when one stopped
// it.
int catalogCommand(const CatalogOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
