#pragma once

#include <filesystem>
#include <string>

namespace pak {

// The bytes of a file, whole; a file error when it cannot be opened or read. (Files are written
// whole through OutputFile.)
std::string readWholeFile(const std::filesystem::path& file);

}  // namespace pak
