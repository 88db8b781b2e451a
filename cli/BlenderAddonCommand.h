#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pak {

// `pakexport blender-addon --install | --uninstall`: the Blender add-on copied into, or removed
// from, the user's Blender configuration.
struct BlenderAddonOptions {
    bool install = false;  // else uninstall
};

// The options from the words after "blender-addon"; nullopt with `problem` set on a wrong call.
std::optional<BlenderAddonOptions> parseBlenderAddonOptions(const std::vector<std::string>& args,
                                                            std::string& problem);

// Where Blender keeps a user's add-ons, from the environment's values (empty when unset).
struct BlenderUserFolders {
    std::string userScripts;    // BLENDER_USER_SCRIPTS
    std::string xdgConfigHome;  // XDG_CONFIG_HOME
    std::string home;           // HOME
};

// <config>/blender: the folder of Blender's configuration, one subfolder per version.
std::filesystem::path blenderConfigFolder(const BlenderUserFolders& folders);

// The add-ons folders of the user's Blenders: BLENDER_USER_SCRIPTS/addons when that is set,
// else <config>/blender/<version>/scripts/addons of each version folder there (none when there
// is none).
std::vector<std::filesystem::path> userAddonFolders(const BlenderUserFolders& folders);

// Installs or uninstalls, printing what it did. 0 when done, 1 when a folder could not be
// written, was not ours, or the add-on was not found.
int blenderAddonCommand(const BlenderAddonOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
