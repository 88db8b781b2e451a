/*
 * Runs the blender-addon command. blenderAddonCommand reads BLENDER_USER_SCRIPTS, XDG_CONFIG_HOME
 * and HOME into BlenderUserFolders, and userAddonFolders turns them into the add-ons folders of
 * the user's Blenders. install or uninstall then walks those folders through installAddonCopy or
 * removeAddonCopy. Install first picks the add-on's source from beside the running program or from
 * the source tree, and when no version folder exists it asks `blender --version` which one to
 * make. Each folder is reported on its own, and a folder not made by pakexport makes the status a
 * failure while the rest are still handled.
 */
#include "cli/BlenderAddonCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <regex>

#include "cli/AddonCopy.h"
#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "util/Errors.h"
#include "util/SafeName.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

// An unset variable reads as empty, which every caller here treats as not set.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A folder counts as the add-on only when it holds __init__.py as a regular file; a read error
// counts as no.
bool isAddonFolder(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_regular_file(folder / "__init__.py", ignored);
}

// The add-on as installed beside this program (<prefix>/bin/pakexport and
// <prefix>/share/pakviewer/blender/pak_package), or in the source tree for a program still in
// its build tree.
std::vector<fs::path> addonSources() {
    // When /proc/self/exe cannot be read, no candidate is listed, and install reports the add-on
    // as not found without naming a folder.
    std::error_code ignored;
    const fs::path program = fs::read_symlink("/proc/self/exe", ignored);
    std::vector<fs::path> sources;
    if (!program.empty()) {
        // The installed layout is reached by a relative path from the program's folder;
        // lexically_normal folds its ".." steps, so the path printed on failure reads plainly.
        sources.push_back((program.parent_path() / PAK_ADDON_FROM_BIN).lexically_normal());
        const fs::path build = PAK_BUILD_TREE;
        // Paths are compared element by element: when every element of PAK_BUILD_TREE matches the
        // start of the program's path (build /src/b, program /src/b/cli/pakexport), the program
        // lies in the build tree and the source tree's add-on becomes a second choice.
        const auto [end, ignoredPart] =
            std::mismatch(build.begin(), build.end(), program.begin(), program.end());
        if (end == build.end()) {
            sources.push_back(PAK_ADDON_SOURCE);
        }
    }
    return sources;
}

// "3.4" from the first line of `blender --version`; empty when there is no blender to ask.
std::string installedBlenderVersion() {
    // The shell finds `blender` on PATH and its error output is dropped, so a missing blender
    // gives text without the pattern below and an empty result.
    FILE* pipe = ::popen("blender --version 2>/dev/null", "r");
    if (!pipe) {
        return "";
    }
    std::string text;
    char buffer[256];
    while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, read);
    }
    ::pclose(pipe);
    std::smatch match;
    // Only major and minor are kept, so "Blender 3.4.1" gives "3.4", the form of the version
    // folder names that userAddonFolders matches.
    if (std::regex_search(text, match, std::regex("Blender (\\d+)\\.(\\d+)"))) {
        return match[1].str() + "." + match[2].str();
    }
    return "";
}

std::string shown(const fs::path& path) {
    return terminalText(path.string());
}

int install(const std::vector<fs::path>& found, const BlenderUserFolders& folders,
            std::ostream& out, std::ostream& err) {
    // Candidates are tried in order, so the installed add-on is used over the source tree's when
    // both hold __init__.py.
    const std::vector<fs::path> sources = addonSources();
    const auto source = std::find_if(sources.begin(), sources.end(), isAddonFolder);
    if (source == sources.end()) {
        err << "pakexport: the Blender add-on was not found";
        for (const fs::path& each : sources) {
            // The first candidate follows " in " and each later one " or ", as in "not found in A
            // or B".
            err << (each == sources.front() ? " in " : " or ") << shown(each);
        }
        err << '\n';
        return kExitFailed;
    }
    std::vector<fs::path> targets = found;
    if (targets.empty()) {
        // Blender makes its configuration folder only when it saves something there, so a
        // Blender that was started once may still have none: the add-on goes to the folder of
        // the version that `blender` on PATH is.
        const fs::path config = blenderConfigFolder(folders);
        const std::string version = installedBlenderVersion();
        // Without a version there is no folder name to make, so nothing is installed;
        // BLENDER_USER_SCRIPTS avoids the version folders entirely.
        if (version.empty()) {
            err << "pakexport: no Blender configuration in " << shown(config)
                << ", and no blender on PATH to ask for its version; set BLENDER_USER_SCRIPTS "
                   "to the scripts folder Blender should use\n";
            return kExitFailed;
        }
        out << "No Blender configuration in " << shown(config) << "; installing for Blender "
            << version << " (blender --version)\n";
        // With version "3.4" and config ~/.config/blender this gives
        // ~/.config/blender/3.4/scripts/addons, which installAddonCopy creates when missing.
        targets.push_back(config / version / "scripts" / "addons");
    }
    int status = kExitOk;
    // A refused folder does not stop the others; a thrown file error does end the loop and is
    // reported by blenderAddonCommand.
    for (const fs::path& addons : targets) {
        const fs::path target = addons / kAddonName;
        if (installAddonCopy(*source, addons) == AddonCopyResult::NotOurs) {
            err << "pakexport: " << shown(target)
                << " was not installed by pakexport; it is left as it is\n";
            status = kExitFailed;
        } else {
            out << "Installed the Blender add-on into " << shown(target) << '\n';
        }
    }
    // The hint to enable the add-on is printed only when every target took the copy.
    if (status == kExitOk) {
        out << "Enable it in Blender: Edit > Preferences > Add-ons, \"Import-Export: PAK "
               "package\"\n";
    }
    return status;
}

// Folders with no copy are passed over silently; the closing note appears only when nothing was
// removed and none was refused, which includes an empty `found`.
int uninstall(const std::vector<fs::path>& found, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    bool removed = false;
    for (const fs::path& addons : found) {
        const fs::path target = addons / kAddonName;
        switch (removeAddonCopy(addons)) {
            case AddonCopyResult::Done:
                out << "Removed " << shown(target) << '\n';
                removed = true;
                break;
            case AddonCopyResult::NotOurs:
                err << "pakexport: " << shown(target)
                    << " was not installed by pakexport; it is left as it is\n";
                status = kExitFailed;
                break;
            case AddonCopyResult::Missing:
                break;
        }
    }
    if (!removed && status == kExitOk) {
        out << "No copy of the Blender add-on installed by pakexport was found\n";
    }
    return status;
}

}  // namespace

std::optional<BlenderAddonOptions> parseBlenderAddonOptions(const std::vector<std::string>& args,
                                                            std::string& problem) {
    bool install = false;
    bool uninstall = false;
    std::vector<std::string> others;
    // "--" does not end the options here, so it is refused as an unknown option.
    if (!readCommandWords(
            args, {switchOption({"--install"}, install), switchOption({"--uninstall"}, uninstall)},
            false, others, problem)) {
        return std::nullopt;
    }
    if (!others.empty()) {
        problem = "blender-addon takes no " + others.front();
        return std::nullopt;
    }
    // Equal flags cover both "neither given" and "both given"; only `install` is kept, false
    // meaning uninstall.
    if (install == uninstall) {
        problem = "blender-addon takes one of --install and --uninstall";
        return std::nullopt;
    }
    return BlenderAddonOptions{install};
}

fs::path blenderConfigFolder(const BlenderUserFolders& folders) {
    // As Blender itself reads them.
    const fs::path config = !folders.xdgConfigHome.empty() ? fs::path(folders.xdgConfigHome)
                                                           : fs::path(folders.home) / ".config";
    // With XDG_CONFIG_HOME unset and HOME /home/u this is /home/u/.config/blender.
    return config / "blender";
}

std::vector<fs::path> userAddonFolders(const BlenderUserFolders& folders) {
    // A set BLENDER_USER_SCRIPTS is the only folder, and the configuration folder is not read at
    // all.
    if (!folders.userScripts.empty()) {
        return {fs::path(folders.userScripts) / "addons"};
    }
    std::vector<fs::path> found;
    std::error_code error;
    // regex_match needs the whole name to match, so "3.4" and "4.10" qualify while "config" or
    // "3.4-old" do not.
    const std::regex version("\\d+\\.\\d+");
    // A missing or unreadable configuration folder sets `error`, and the loop ends with what was
    // found so far, possibly nothing.
    for (fs::directory_iterator each(blenderConfigFolder(folders), error), end;
         !error && each != end; each.increment(error)) {
        if (each->is_directory() && std::regex_match(each->path().filename().string(), version)) {
            found.push_back(each->path() / "scripts" / "addons");
        }
    }
    // Sorting keeps the output order stable; names compare as text, so "10.0" comes before "3.4".
    std::sort(found.begin(), found.end());
    return found;
}

int blenderAddonCommand(const BlenderAddonOptions& options, std::ostream& out, std::ostream& err) {
    const BlenderUserFolders folders{environmentValue("BLENDER_USER_SCRIPTS"),
                                     environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME")};
    // One of HOME or XDG_CONFIG_HOME is enough for blenderConfigFolder to have a base.
    if (folders.userScripts.empty() && folders.xdgConfigHome.empty() && folders.home.empty()) {
        err << "pakexport: HOME is not set; set BLENDER_USER_SCRIPTS to the scripts folder "
               "Blender should use\n";
        return kExitFailed;
    }
    try {
        const std::vector<fs::path> found = userAddonFolders(folders);
        // A PakError from copying or removing becomes one line and kExitFailed; other exceptions
        // pass on.
        return options.install ? install(found, folders, out, err) : uninstall(found, out, err);
    } catch (const PakError& error) {
        err << "pakexport: " << terminalText(error.what()) << '\n';
        return kExitFailed;
    }
}

}  // namespace pak
