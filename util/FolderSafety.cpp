/*
 * Keeps output folders from being symbolic links that lead outside a base folder, by resolving
 * both paths and comparing them by their written form before the folder is created.
 */
#include "util/FolderSafety.h"

#include <system_error>

#include "util/Errors.h"
#include "util/Folders.h"

namespace pak {

namespace fs = std::filesystem;

bool liesInside(const fs::path& path, const fs::path& folder) {
    // lexically_relative gives an empty path when the two cannot be related, and a path that
    // begins with ".." when path lies above or beside folder; the same path gives ".", which
    // counts as inside.
    const fs::path relative = path.lexically_relative(folder);
    return !folder.empty() && !relative.empty() && *relative.begin() != "..";
}

void prepareFolderInside(const fs::path& folder, const fs::path& base) {
    std::error_code error;
    // Only a link is checked here; a plain or missing folder goes straight to createFolder.
    if (fs::is_symlink(fs::symlink_status(folder, error))) {
        std::error_code ignored;
        const fs::path target = fs::weakly_canonical(folder, ignored);
        if (ignored || !liesInside(target, fs::weakly_canonical(base, ignored)) || ignored) {
            throw fileError("Cannot write into the folder " + folder.string() +
                            ": it is a symbolic link to " +
                            (target.empty() ? fs::read_symlink(folder, ignored) : target).string() +
                            ", outside " + base.string());
        }
    }
    createFolder(folder);
}

}  // namespace pak
