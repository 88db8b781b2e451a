#pragma once

#include <filesystem>

namespace pak {

// Makes `folder`, one level below `base`, ready to take output files: creates it when missing.
// A `folder` that is a symbolic link is used only when it leads to a folder inside `base`; a link
// that leads elsewhere, or a file in the way, throws a FileError naming the folder and the cause.
// (`base` itself may be a link: the user chose it.)
void prepareFolderInside(const std::filesystem::path& folder, const std::filesystem::path& base);

}  // namespace pak
