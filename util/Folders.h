#pragma once

#include <filesystem>

// Creates `folder` when it is missing: its last level only, or with every missing parent. An
// existing folder is left as it is. A folder that cannot be made, or a file of its name in the
// way, throws a FileError: "Cannot create the folder <folder>: <cause>".
void createFolder(const std::filesystem::path& folder, bool withParents = false);
