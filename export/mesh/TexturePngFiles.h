#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "util/WarningList.h"

namespace pak {

// Writes the PNGs of one export's textures beside its model, each as "<texture name>.png" with
// the name made plain (plainFileName: no byte that a URI would have to escape), and gives the
// file name used. Two textures of the run whose plain names are equal ("A B.PCX", "A_B.PCX")
// get files of their own: the later one "<name>-2.png" (or -3, ...). A file of the name with the
// same bytes is kept as it is. A file of the name with other bytes (an older export) is never
// replaced: the PNG goes to the next free "-N" name instead, with one line in `problems` naming
// both files. Nothing is ever written through a symbolic link.
class TexturePngFiles {
  public:
    explicit TexturePngFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::string write(std::string_view textureName, std::string_view png, WarningList& problems);
    // The files written so far, in their order; not those kept as they were.
    const std::vector<std::filesystem::path>& filesWritten() const { return filesWritten_; }

  private:
    std::filesystem::path folder_;
    std::set<std::string> written_;  // the names this run has written or kept
    std::vector<std::filesystem::path> filesWritten_;
};

}  // namespace pak
