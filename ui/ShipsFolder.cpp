#include "ui/ShipsFolder.h"

#include <string>

#include "util/Errors.h"
#include "util/Folders.h"

std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder) {
    return programFolder / "ships";
}

std::string ensureShipsFolder(const std::filesystem::path& folder) {
    try {
        createFolder(folder);
        return {};
    } catch (const FileError& error) {
        return std::string(error.what()) +
               ".\nExported models are written into this folder, so exports will fail until it "
               "can be created.";
    }
}
