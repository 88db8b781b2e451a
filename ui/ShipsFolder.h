#pragma once

#include <filesystem>
#include <string>

// The folder the exports go into: "ships" in the program folder.
std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder);

// Creates `folder` (one level) when it is missing; an existing folder is left as it is. Returns
// the empty text when the folder is there, else a message for the user that names the folder
// and the cause.
std::string ensureShipsFolder(const std::filesystem::path& folder);
