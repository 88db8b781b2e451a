/*
 * Installs and removes a copy of an add-on folder at addons/kAddonName. Each copy it makes carries
 * a kAddonMarker file, and a folder without that marker is never replaced or removed. An install
 * copies into a new hidden ".part" folder beside the target, adds the marker, and renames the
 * folder into place. An older copy of ours is first moved into a hidden ".old" folder, and is
 * moved back if the new one cannot take its place. The temporary folders are removed when anything
 * throws.
 */
#include "cli/AddonCopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "util/Errors.h"
#include "util/Folders.h"
#include "util/OutputFile.h"
#include "util/WholeFile.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

std::string causeOf(int error) {
    return std::generic_category().message(error);
}

// symlink_status means a linked folder or a linked marker does not count as ours.
bool isOurs(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(folder, ignored)) &&
           fs::is_regular_file(fs::symlink_status(folder / kAddonMarker, ignored));
}

// A new hidden folder beside `target`, made by this call (mkdir refuses a name that exists).
fs::path makeHiddenFolderBeside(const fs::path& target, const char* purpose) {
    // Names look like ".<target name>.<random number>.part". A name that is taken (EEXIST) is
    // tried again, up to 100 times, and any other mkdir error throws at once.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = target.parent_path() / ("." + target.filename().string() + "." +
                                                        std::to_string(random()) + purpose);
        if (::mkdir(folder.c_str(), 0777) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            throw fileError("Cannot create the folder " + folder.string() + ": " + causeOf(errno));
        }
    }
    throw fileError("Cannot create a temporary folder beside " + target.string());
}

void renameOrFail(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw fileError("Cannot move " + from.string() + " to " + to.string() + ": " +
                        causeOf(errno));
    }
}

bool isCache(const fs::path& path) {
    return path.filename() == "__pycache__" || path.extension() == ".pyc";
}

// Copies recursively, skipping Python caches and symlinks and ignoring anything that is neither a
// folder nor a regular file. CreateNew fits because the destination folder is new.
void copyFiles(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::directory_iterator entries(from, error);
    if (error) {
        throw fileError("Cannot read the folder " + from.string() + ": " + error.message());
    }
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        if (isCache(path) || entry.is_symlink()) {
            continue;
        }
        if (entry.is_directory()) {
            createFolder(to / path.filename());
            copyFiles(path, to / path.filename());
        } else if (entry.is_regular_file()) {
            OutputFile copy(to / path.filename(), OutputFile::Mode::CreateNew);
            copy.write(readWholeFile(path));
            copy.close();
        }
    }
}

void removeFolder(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) {
        throw fileError("Cannot remove " + folder.string() + ": " + error.message());
    }
}

}  // namespace

AddonCopyResult installAddonCopy(const fs::path& source, const fs::path& addons) {
    const fs::path target = addons / kAddonName;
    std::error_code ignored;
    const bool exists = fs::exists(fs::symlink_status(target, ignored));
    if (exists && !isOurs(target)) {
        return AddonCopyResult::NotOurs;
    }
    createFolder(addons, true);
    const fs::path fresh = makeHiddenFolderBeside(target, ".part");
    try {
        copyFiles(source, fresh);
        OutputFile marker(fresh / kAddonMarker, OutputFile::Mode::CreateNew);
        marker.write("Installed by pakexport blender-addon --install; removed by --uninstall.\n");
        marker.close();
        if (!exists) {
            renameOrFail(fresh, target);
            return AddonCopyResult::Done;
        }
        // Our older copy steps aside first, and comes back when the new one cannot take its
        // place.
        const fs::path old = makeHiddenFolderBeside(target, ".old");
        // The old copy goes inside the hidden folder under its own name, so a failed move can
        // rename it straight back.
        renameOrFail(target, old / kAddonName);
        try {
            renameOrFail(fresh, target);
        } catch (...) {
            ::rename((old / kAddonName).c_str(), target.c_str());
            fs::remove_all(old, ignored);
            throw;
        }
        removeFolder(old);
    } catch (...) {
        fs::remove_all(fresh, ignored);
        throw;
    }
    return AddonCopyResult::Done;
}

// Missing when nothing is at the target; NotOurs when something is there without our marker, and
// it is left alone.
AddonCopyResult removeAddonCopy(const fs::path& addons) {
    const fs::path target = addons / kAddonName;
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(target, ignored))) {
        return AddonCopyResult::Missing;
    }
    if (!isOurs(target)) {
        return AddonCopyResult::NotOurs;
    }
    removeFolder(target);
    return AddonCopyResult::Done;
}

}  // namespace pak
