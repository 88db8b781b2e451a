#pragma once

#include <filesystem>

namespace pak {

// Creates `folder` when it is missing: its last level only, or with every missing parent. An
// existing folder (or a link to one: whoever made the link chose it) is left as it is, also when
// another thread or process makes it at the same moment. A folder that cannot be made, or a file
// of its name in the way, throws a file error: "Cannot create the folder <folder>: <cause>".
void createFolder(const std::filesystem::path& folder, bool withParents = false);

}  // namespace pak
