#include "util/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "util/Errors.h"

namespace pak {

namespace {

[[noreturn]] void fail(const std::filesystem::path& folder, const std::string& cause) {
    throw fileError("Cannot create the folder " + folder.string() + ": " + cause);
}

bool isFolder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creation comes first and "already there" is judged afterwards, so that several threads or
// processes making the same folder at once all succeed: a test before the creation could see
// the folder missing and then be refused by the one that another made in the meantime.
void makeFolder(const std::filesystem::path& folder, bool withParents,
                const std::filesystem::path& named) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return;
    }
    int cause = errno;
    const std::filesystem::path parent = folder.parent_path();
    if (cause == ENOENT && withParents && !parent.empty() && parent != folder) {
        makeFolder(parent, true, named);
        if (::mkdir(folder.c_str(), 0777) == 0) {
            return;
        }
        cause = errno;
    }
    if (cause == EEXIST) {
        if (isFolder(folder)) {
            return;
        }
        fail(named, "a file of that name is in the way");
    }
    fail(named, std::generic_category().message(cause));
}

}  // namespace

void createFolder(const std::filesystem::path& folder, bool withParents) {
    makeFolder(folder, withParents, folder);
}

}  // namespace pak
