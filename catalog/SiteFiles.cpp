/*
 * Every file of the site is named relative to site_. prepareFolder walks the path one level at a
 * time, giving each level the folder it sits in. write replaces a file whole through OutputFile,
 * and the recording overload also adds the file's name and SHA-256 to a list.
 */
#include "catalog/SiteFiles.h"

#include "catalog/Sha256.h"
#include "util/FolderSafety.h"
#include "util/OutputFile.h"

namespace pak {

void SiteFiles::prepareFolder(std::string_view relative) const {
    std::filesystem::path base = site_;
    // "packages/x" first prepares site/packages within the site, then site/packages/x within
    // site/packages.
    for (const std::filesystem::path& level : std::filesystem::path(relative)) {
        prepareFolderInside(base / level, base);
        base /= level;
    }
}

void SiteFiles::write(std::string_view relative, std::string_view bytes) const {
    OutputFile file(pathOf(relative), OutputFile::Mode::Replace);
    file.write(bytes);
    file.close();
}

void SiteFiles::write(std::string_view relative, std::string_view bytes,
                      std::vector<SiteFile>& files) const {
    write(relative, bytes);
    files.push_back({std::string(relative), sha256Hex(bytes)});
}

}  // namespace pak
