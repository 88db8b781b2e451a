#pragma once

#include <filesystem>

namespace pak {

class MessageDisplay;

// A backup lives beside its file: "Backup of " in front of the file name, the folder unchanged.
std::filesystem::path backupPathOf(const std::filesystem::path& path);

// Copies the backup of `path` over the file. A copy that fails (no backup, a file that cannot
// be written) shows why through `display` and gives false; nothing is thrown.
bool restoreBackup(const std::filesystem::path& path, MessageDisplay& display);

// True when a backup of `path` exists afterwards. When none exists the user is asked whether
// to make one now; a copy that fails shows why through `display`, leaves no partial backup
// behind and gives false; nothing is thrown.
bool ensureBackup(const std::filesystem::path& path, MessageDisplay& display);

}  // namespace pak
