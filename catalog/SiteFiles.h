#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/PackageEntry.h"

namespace pak {

// The catalogue's site: every file goes through OutputFile, named relative to the site, and
// what a package's pages write is recorded with its SHA-256.
class SiteFiles {
  public:
    explicit SiteFiles(std::filesystem::path site) : site_(std::move(site)) {}

    const std::filesystem::path& site() const { return site_; }
    std::filesystem::path pathOf(std::string_view relative) const { return site_ / relative; }

    // Makes `relative` (one or two levels, "assets" or "packages/<slug>") ready for files; a link
    // in its place must lead inside the site.
    void prepareFolder(std::string_view relative) const;
    // Writes `bytes` to `relative` whole, in place of what was there.
    void write(std::string_view relative, std::string_view bytes) const;
    // The same, recorded with its SHA-256 in `files`.
    void write(std::string_view relative, std::string_view bytes,
               std::vector<SiteFile>& files) const;

  private:
    std::filesystem::path site_;
};

}  // namespace pak
