// libFuzzer target: the bytes of one input are a package. It goes through the header inspection
// and then, when accepted, through a whole export of each group in both modes, each into a fresh
// output folder, exactly as pakexport runs them. Besides crashes, leaks and sanitizer reports,
// it stops on a broken promise of the export run: a failure that is not a PakError, a display
// left busy, a file left open, or anything written outside the output folder. Every texture of
// the input is decoded as well, and each group is rendered into a small picture.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "export/ExportRun.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "render/GroupScene.h"
#include "render/SoftwareRenderer.h"
#include "util/Errors.h"
#include "util/RecordingDisplay.h"

namespace {

namespace fs = std::filesystem;

// The window offers four groups and pakexport any; past the first few only the chosen list
// differs, and every run walks all lists, so more would only make inputs slow.
constexpr int32_t kMaxGroupsExported = 16;

fs::path workFolder;

void removeWorkFolder() {
    std::error_code ignored;
    fs::remove_all(workFolder, ignored);
}

[[noreturn]] void brokenPromise(const std::string& what) {
    std::fprintf(stderr, "export fuzzer: %s\n", what.c_str());
    std::abort();
}

long openFileCount() {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

// The names of the entries of `folder`.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Everything a run wrote lies in one model folder directly below `ships`, as plain files; only
// an empty model name puts them into `ships` itself. `ships` lies a few levels below the work
// folder, so that a name that climbs out of it lands where this sees it.
void checkWrittenInside(const fs::path& ships, bool emptyModelName) {
    if (entriesOf(workFolder) != std::set<std::string>{"input.pak", "a"} ||
        entriesOf(workFolder / "a") != std::set<std::string>{"b"} ||
        entriesOf(workFolder / "a" / "b") != std::set<std::string>{"ships"}) {
        brokenPromise("written outside the ships folder");
    }
    int modelFolders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ships)) {
        if (entry.is_symlink() || (entry.is_regular_file() && !emptyModelName)) {
            brokenPromise("written outside the model folder: " + entry.path().string());
        }
        if (!entry.is_directory()) {
            continue;
        }
        ++modelFolders;
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
            if (file.is_symlink() || !file.is_regular_file()) {
                brokenPromise("more than plain files in the model folder: " + file.path().string());
            }
        }
    }
    if (modelFolders > (emptyModelName ? 0 : 1)) {
        brokenPromise("more than one model folder");
    }
}

void checkIdle(const RecordingDisplay& display, const RunOutcome& outcome) {
    if (display.busy || !display.goVisible || display.bar(ProgressBar::Bar1).visible ||
        display.bar(ProgressBar::Bar2).visible) {
        brokenPromise("the display was not brought back to idle");
    }
    if (outcome.finished == !outcome.error.empty() || outcome.cancelled) {
        brokenPromise("the run neither finished nor failed with a message");
    }
    if (outcome.error.starts_with("The export stopped: ")) {
        // Only failures outside the core's own checks get this prefix.
        brokenPromise("a failure that is not a PakError: " + outcome.error);
    }
}

// Walks the texture list and decodes every texture it holds. A damaged list or image stops
// with a PakError; any other failure (an allocation beyond the input's means among them) is a
// broken promise.
void decodeEveryTexture(const std::string& packagePath, const PakHeader& header) {
    try {
        PakReader pak(packagePath);
        pak.setStrict(true);
        const TextureList list = TextureList::read(pak, header.textureListOffset);
        for (const TextureListEntry& entry : list.entries()) {
            try {
                readTexture(pak, entry);
            } catch (const TextureDataError&) {
                // short data or no pixels: the next texture is still decoded
            }
        }
    } catch (const PakError&) {
    } catch (const std::exception& error) {
        brokenPromise(std::string("texture decoding failed outside the core's checks: ") +
                      error.what());
    }
}

// Renders group `groupNo` at a small size, from the start view and from a view with the eye
// inside the model (which puts faces across the near plane). A package the group's objects
// cannot be found in stops with a PakError; anything else is a broken promise.
void renderGroup(const std::string& packagePath, const PakHeader& header, int16_t groupNo) {
    try {
        PakReader pak(packagePath);
        pak.setStrict(true);
        const GroupScene group = loadGroupScene(pak, header, groupNo);
        const SceneBounds bounds = boundsOf(group.scene);
        for (const ViewAngles& view : {kStartView, ViewAngles{200, -30, 40}}) {
            const RgbaImage image =
                renderScene(group.scene, frameView(bounds, view, 24, 16), 24, 16);
            if (image.rgba.size() != 24 * 16 * 4) {
                brokenPromise("the picture has the wrong size");
            }
        }
    } catch (const PakError&) {
    } catch (const std::exception& error) {
        brokenPromise(std::string("rendering failed outside the core's checks: ") + error.what());
    }
}

void exportEveryGroup(const std::string& packagePath) {
    RecordingDisplay display;
    ViewerState state;
    state.packagePath = packagePath;
    try {
        if (!getPAKinfo(packagePath, state.header, display)) {
            return;
        }
    } catch (const PakError&) {
        return;
    }
    decodeEveryTexture(packagePath, state.header);
    const fs::path ships = workFolder / "a" / "b" / "ships";
    const int32_t groups = std::min(state.header.noOfGroups, kMaxGroupsExported);
    for (int32_t groupNo = 0; groupNo < groups; ++groupNo) {
        renderGroup(packagePath, state.header, static_cast<int16_t>(groupNo));
        for (ExportMode mode : {ExportMode::SingleFile, ExportMode::MultipleFiles}) {
            fs::create_directories(ships);
            const long filesBefore = openFileCount();
            RunOutcome outcome =
                doStuff(state, static_cast<int16_t>(groupNo), mode, ships, display);
            if (openFileCount() != filesBefore) {
                brokenPromise("the run left a file open");
            }
            checkIdle(display, outcome);
            checkWrittenInside(ships, state.header.objName.empty());
            fs::remove_all(workFolder / "a");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "pakfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("export fuzzer: cannot create its work folder");
        std::exit(1);
    }
    workFolder = pattern;
    std::atexit(removeWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path packagePath = workFolder / "input.pak";
    {
        std::ofstream package(packagePath, std::ios::binary | std::ios::trunc);
        package.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    exportEveryGroup(packagePath.string());
    return 0;
}
