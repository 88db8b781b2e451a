#include "cli/CallFolders.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "util/Folders.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

// One spelling per folder: "out/", "out/." and "out" are the same folder.
fs::path normal(const fs::path& folder) {
    fs::path path = folder.lexically_normal();
    if (!path.empty() && !path.has_filename()) {
        path = path.parent_path();
    }
    return path;
}

bool isThere(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// `folder` and its parents, deepest first, up to the top of the path.
std::vector<fs::path> levelsOf(const fs::path& folder) {
    std::vector<fs::path> levels;
    for (fs::path level = folder; !level.empty() && level.has_filename() && level != ".";
         level = level.parent_path()) {
        if (level.filename() == "..") {
            break;  // above where the call was started: never the call's to remove
        }
        levels.push_back(level);
    }
    return levels;
}

}  // namespace

void CallFolders::use(const fs::path& folder) {
    const fs::path path = normal(folder);
    std::lock_guard lock(mutex_);
    // The levels that are missing, or that the call made and still has: these are counted.
    std::vector<fs::path> counted;
    for (const fs::path& level : levelsOf(path)) {
        const auto entry = entries_.find(level);
        const bool ours = entry != entries_.end() && entry->second.made;
        if (!ours && isThere(level)) {
            break;
        }
        counted.push_back(level);
    }
    createFolder(path, true);
    for (const fs::path& level : counted) {
        Entry& entry = entries_[level];
        entry.made = true;
        ++entry.uses;
    }
}

void CallFolders::release(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    for (const fs::path& level : levelsOf(normal(folder))) {
        const auto entry = entries_.find(level);
        if (entry == entries_.end()) {
            break;
        }
        if (--entry->second.uses > 0) {
            continue;
        }
        // Fails, and so keeps the folder, while anything at all is in it.
        if (::rmdir(level.c_str()) == 0) {
            entries_.erase(entry);
        }
    }
}

}  // namespace pak
