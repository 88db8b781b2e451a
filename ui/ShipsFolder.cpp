#include "ui/ShipsFolder.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "util/Errors.h"
#include "util/Folders.h"

namespace pak {

namespace {

// A folder this process can create files in.
bool isWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// The same folder, reached through links, "." or ".." or not.
bool isSameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

// Creates `folder` (one level) when it is missing; an existing folder is left as it is. Returns
// the empty text when the folder is there, else a message for the user that names the folder
// and the cause.
std::string ensureShipsFolder(const std::filesystem::path& folder) {
    try {
        createFolder(folder);
        return {};
    } catch (const PakError& error) {
        return std::string(error.what()) +
               ".\nExported models are written into this folder, so exports will fail until it "
               "can be created.";
    }
}

}  // namespace

std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder) {
    return programFolder / "ships";
}

std::filesystem::path buildProgramFolder() {
    return PAK_BUILD_PROGRAM_FOLDER;
}

std::string homeShortened(const std::filesystem::path& path, const std::filesystem::path& home) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error).lexically_normal();
    if (error) {
        whole = path;
    }
    if (home.empty() || !home.is_absolute()) {
        return whole.string();
    }
    const std::filesystem::path inHome = whole.lexically_relative(home.lexically_normal());
    if (inHome.empty() || *inHome.begin() == "..") {
        return whole.string();
    }
    return inHome == "." ? std::string("~") : "~/" + inHome.string();
}

ShipsFolderChoice chooseShipsFolder(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& userFolder,
                                    const std::filesystem::path& buildFolder) {
    const std::filesystem::path inProgram = shipsFolderOf(programFolder);
    if (userFolder.empty()) {
        return {inProgram, true, ensureShipsFolder(inProgram)};
    }
    if (isSameFolder(programFolder, buildFolder) && ensureShipsFolder(inProgram).empty() &&
        isWritableFolder(inProgram)) {
        return {inProgram, true, {}};
    }
    std::error_code error;
    std::filesystem::create_directories(userFolder.parent_path(), error);
    return {userFolder, false, ensureShipsFolder(userFolder)};
}

}  // namespace pak
