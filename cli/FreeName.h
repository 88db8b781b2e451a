#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "util/FreeName.h"
#include "util/SafeName.h"

namespace pak {

// The name of each package's file without folder and extension, fit for a file name, each taken
// once in the call: "demo", then "demo-2" for a second "demo.pak", also when a package of the
// call is itself named "demo-2.pak".
inline std::vector<std::string> packageStems(const std::vector<std::string>& packages) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string& package : packages) {
        std::string stem = safeFileName(std::filesystem::path(package).stem().string());
        if (stem.empty()) {
            stem = "package";
        }
        stems.push_back(
            firstFreeName(stem, [&](const std::string& name) { return taken.contains(name); }));
        taken.insert(stems.back());
    }
    return stems;
}

}  // namespace pak
