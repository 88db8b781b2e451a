#include "ui/ShipsFolder.h"

#include <unistd.h>

#include <system_error>

namespace {

// A folder this process can create files in.
bool isWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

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

ShipsFolderChoice chooseShipsFolder(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& userFolder) {
    const std::filesystem::path inProgram = shipsFolderOf(programFolder);
    if (userFolder.empty()) {
        return {inProgram, true, ensureShipsFolder(inProgram)};
    }
    std::error_code error;
    if (isWritableFolder(inProgram) ||
        (!std::filesystem::exists(inProgram, error) && isWritableFolder(programFolder) &&
         ensureShipsFolder(inProgram).empty())) {
        return {inProgram, true, {}};
    }
    std::filesystem::create_directories(userFolder.parent_path(), error);
    return {userFolder, false, ensureShipsFolder(userFolder)};
}
