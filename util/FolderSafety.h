#pragma once

#include <filesystem>

namespace pak {

// True when `path` is `folder` or lies below it, both taken as written (resolve links first). An
// empty `folder`, such as one that could not be resolved, holds nothing.
bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Makes `folder`, one level below `base`, ready to take output files: creates it when missing.
// A `folder` that is a symbolic link is used only when it leads to a folder inside `base`; a link
// that leads elsewhere, or a file in the way, throws a file error naming the folder and the cause.
// (`base` itself may be a link: the user chose it.)
void prepareFolderInside(const std::filesystem::path& folder, const std::filesystem::path& base);

}  // namespace pak
