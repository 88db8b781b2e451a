#include "ui/ShipsFolder.h"

#include <system_error>

std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder) {
    return programFolder / "ships";
}

std::string ensureShipsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return {};
    }
    std::string cause;
    if (std::filesystem::exists(folder, error)) {
        cause = "a file of that name is in the way";
    } else if (!std::filesystem::create_directory(folder, error)) {
        cause = error ? error.message() : "it could not be made";
    } else {
        return {};
    }
    return "Cannot create the folder " + folder.string() + ": " + cause +
           ".\nExported models are written into this folder, so exports will fail until it "
           "can be created.";
}
