#include "util/Folders.h"

#include <system_error>

#include "util/Errors.h"

void createFolder(const std::filesystem::path& folder, bool withParents) {
    auto fail = [&](const std::string& cause) {
        throw FileError("Cannot create the folder " + folder.string() + ": " + cause);
    };
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return;
    }
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        fail("a file of that name is in the way");
    }
    if (withParents) {
        std::filesystem::create_directories(folder, error);
    } else {
        std::filesystem::create_directory(folder, error);
    }
    if (error) {
        fail(error.message());
    }
    if (!std::filesystem::is_directory(folder, error)) {
        fail("a file of that name is in the way");
    }
}
