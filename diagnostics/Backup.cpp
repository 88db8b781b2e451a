#include "diagnostics/Backup.h"

#include <string>
#include <system_error>

#include "diagnostics/MessageDisplay.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBackupPrefix = "Backup of ";
constexpr std::string_view kBackupQuestion =
    "No backup file exists! Recommend you backup now. Backup?";

}  // namespace

fs::path backupPathOf(const fs::path& path) {
    // Split at the last separator by hand, so that a path ending in "/" keeps its folder as is.
    const std::string& text = path.native();
    size_t nameStart = text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1;
    std::string backup = text.substr(0, nameStart);
    backup += kBackupPrefix;
    backup += text.substr(nameStart);
    return backup;
}

bool restoreBackup(const fs::path& path, MessageDisplay& display) {
    const fs::path backup = backupPathOf(path);
    std::error_code error;
    fs::copy_file(backup, path, fs::copy_options::overwrite_existing, error);
    if (error) {
        display.showMessage(
            "Cannot restore " + path.string() + " from " + backup.string() + ": " + error.message(),
            kAppTitle);
        return false;
    }
    return true;
}

bool ensureBackup(const fs::path& path, MessageDisplay& display) {
    const fs::path backup = backupPathOf(path);
    std::error_code error;
    if (fs::is_regular_file(backup, error)) {
        return true;
    }
    std::error_code ignored;
    const bool nameWasTaken = fs::exists(fs::symlink_status(backup, ignored));
    if (!display.askYesNo(kBackupQuestion, kAppTitle)) {
        return false;
    }
    fs::copy_file(path, backup, fs::copy_options::none, error);
    if (error) {
        // A half-written copy would pass for a backup next time. Nothing stood at the backup
        // name before the copy, so whatever stands there now is the failed copy.
        if (!nameWasTaken) {
            fs::remove(backup, ignored);
        }
        display.showMessage(
            "Cannot back up " + path.string() + " to " + backup.string() + ": " + error.message(),
            kAppTitle);
        return false;
    }
    return true;
}

}  // namespace pak
