#include "export/mesh/TexturePngFiles.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "export/mesh/OutputNames.h"
#include "util/Errors.h"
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

}  // namespace

std::string TexturePngFiles::write(std::string_view textureName, std::string_view png,
                                   WarningList& problems) {
    std::string stem = plainFileName(textureName);
    if (stem.empty()) {
        stem = "texture";
    }
    std::optional<fs::path> heldByOther;  // the first name passed over for an older file
    for (int attempt = 1;; ++attempt) {
        std::string name =
            attempt == 1 ? stem + ".png" : stem + "-" + std::to_string(attempt) + ".png";
        if (written_.contains(name)) {
            continue;  // another texture of this run
        }
        fs::path path = folder_ / name;
        if (holdsExactly(path, png)) {
            written_.insert(name);
            return name;
        }
        if (!nameIsFree(path)) {
            heldByOther = heldByOther.value_or(path);
            continue;
        }
        try {
            OutputFile file(path, OutputFile::Mode::CreateNew);
            file.write(png);
            file.close();
        } catch (const FileError&) {
            if (nameIsFree(path)) {
                throw;  // not a name taken in the meantime: the folder cannot be written
            }
            heldByOther = heldByOther.value_or(path);
            continue;
        }
        written_.insert(name);
        if (heldByOther) {
            problems.add("texture " + latin1ToUtf8(textureName) + ": " + heldByOther->string() +
                         " holds another image and is kept; written as " + path.string());
        }
        return name;
    }
}

}  // namespace pak
