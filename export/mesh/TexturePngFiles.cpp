#include "export/mesh/TexturePngFiles.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "export/mesh/OutputNames.h"
#include "util/Errors.h"
#include "util/FreeName.h"
#include "util/Latin1.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// True when `path` is a regular file (not a link) holding exactly `bytes`.
bool holdsExactly(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    if (!fs::is_regular_file(status) || fs::file_size(path, error) != bytes.size() || error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content == bytes;
}

bool nameIsFree(const fs::path& path) {
    std::error_code error;  // set for a name that does not exist, too
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

// Writes `bytes` as a new file `path`; false when another took the name in the meantime.
bool created(const fs::path& path, std::string_view bytes) {
    try {
        OutputFile file(path, OutputFile::Mode::CreateNew);
        file.write(bytes);
        file.close();
        return true;
    } catch (const PakError& error) {
        if (error.kind() != ErrorKind::File || nameIsFree(path)) {
            throw;  // not a name taken in the meantime: the folder cannot be written
        }
        return false;
    }
}

}  // namespace

std::string TexturePngFiles::write(std::string_view textureName, std::string_view png,
                                   WarningList& problems) {
    std::string stem = plainFileName(textureName);
    if (stem.empty()) {
        stem = "texture";
    }
    bool keptAsItWas = false;
    std::optional<fs::path> heldByOther;  // the first name passed over for an older file
    // A name is taken by another texture of this run, or by a file with other bytes; the first
    // free one is claimed here.
    const std::string name = firstFreeName(
        stem,
        [&](const std::string& candidate) {
            if (written_.contains(candidate)) {
                return true;
            }
            const fs::path path = folder_ / candidate;
            if (holdsExactly(path, png)) {
                keptAsItWas = true;
                return false;
            }
            if (nameIsFree(path) && created(path, png)) {
                return false;
            }
            heldByOther = heldByOther.value_or(path);
            return true;
        },
        ".png");
    written_.insert(name);
    if (!keptAsItWas) {
        filesWritten_.push_back(folder_ / name);
    }
    if (heldByOther && !keptAsItWas) {
        problems.add("texture " + latin1ToUtf8(textureName) + ": " + heldByOther->string() +
                     " holds another image and is kept; written as " + (folder_ / name).string());
    }
    return name;
}

}  // namespace pak
