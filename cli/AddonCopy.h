#pragma once

#include <filesystem>
#include <string>

namespace pak {

// A copy of the Blender add-on's folder in an add-ons folder of Blender's, and its removal.
// The copy holds a marker file that names its maker; a folder without it is never replaced or
// removed.

inline constexpr const char* kAddonName = "pak_package";
inline constexpr const char* kAddonMarker = ".installed-by-pakexport";

enum class AddonCopyResult {
    Done,     // installed (or replaced our own older copy), or removed
    NotOurs,  // a folder or link of the add-on's name that we did not make: left alone
    Missing,  // nothing of the add-on's name to remove
};

// Copies the files of `source` (without Python's caches) into `addons`/pak_package, creating
// `addons` when missing. The copy is made whole in a hidden folder beside it, each file through
// OutputFile, and takes the name only when complete; an earlier copy of ours is replaced then.
// A file error names the folder and the cause.
AddonCopyResult installAddonCopy(const std::filesystem::path& source,
                                 const std::filesystem::path& addons);

// Removes `addons`/pak_package when it is a folder with the marker of installAddonCopy.
AddonCopyResult removeAddonCopy(const std::filesystem::path& addons);

}  // namespace pak
