// libFuzzer target: the bytes of one input are a package. It goes through the header inspection
// and then, when accepted, through the export that pakexport runs. Besides crashes, leaks and
// sanitizer reports, it stops on a broken promise of the export run: a failure that is not a
// PakError, a display left busy, a file left open, or anything written outside the output folder.
//
// Two builds. pak_export_fuzzer reads the input's bytes as they are and does one thing with the
// package, chosen with the group by the input's last byte: the classic export in either mode, a
// modern export (GLB, glTF, or OBJ in either mode), a small picture of the group, or decoding
// every texture. That keeps inputs fast. The file-path variant (PAK_FUZZ_REAL_FILES,
// pak_export_fuzzer_files) writes the input to a file, reads it from there, and does all of it
// for up to 16 groups. Both write their files into a fresh folder each run, under TMPDIR
// (which scripts/fuzz puts in memory).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/ModernExport.h"
#include "export/classic/ExportRun.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "render/GroupScene.h"
#include "render/SoftwareRenderer.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/RecordingDisplay.h"
#include "util/Errors.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// The window offers four groups and pakexport any; past the first few only the chosen list
// differs, and every run walks all lists, so more would only make inputs slow.
constexpr int32_t kMaxGroupsExported = 16;
// Far below the export's own limit: an input that claims more is refused before writing, which
// the guard's path is fuzzed by, and inputs stay fast.
constexpr int64_t kMaxOutputBytes = int64_t{64} << 20;

// The recording display without the text of the panes and the status: nothing here reads it,
// and keeping it costs more than the export itself for most inputs.
class QuietDisplay : public RecordingDisplay {
  public:
    void addInfo(std::string_view) override { checkCancel(); }
    void addDetail(std::string_view) override { checkCancel(); }
    using RunDisplay::addSummary;
    void addSummary(std::string_view, std::string_view) override {}
    void setStatus(std::string_view) override {}
};

enum class Action {
    ClassicSingle,
    ClassicMultiple,
    Glb,
    Render,
    DecodeTextures,
    Gltf,
    ObjSingle,
    ObjMultiple,
};

struct Choice {
    int16_t groupNo;
    Action action;
};

fs::path workFolder;

void removeWorkFolder() {
    std::error_code ignored;
    fs::remove_all(workFolder, ignored);
}

[[noreturn]] void brokenPromise(const std::string& what) {
    std::fprintf(stderr, "export fuzzer: %s\n", what.c_str());
    std::abort();
}

// The lowest free file descriptor: a file left open by a run takes it, and the next probe gets a
// higher one.
int lowestFreeDescriptor() {
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(probe);
    return probe;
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
#ifdef PAK_FUZZ_REAL_FILES
    const std::set<std::string> workEntries{"input.pak", "a"};
#else
    const std::set<std::string> workEntries{"a"};
#endif
    if (entriesOf(workFolder) != workEntries ||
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

void checkIdle(const RecordingDisplay& display) {
    if (display.bar(ProgressBar::Bar1).visible || display.bar(ProgressBar::Bar2).visible) {
        brokenPromise("the display was not brought back to idle");
    }
}

void checkModernIdle(const RecordingDisplay& display, const RunOutcome& outcome) {
    checkIdle(display);
    if (outcome.finished == !outcome.error.empty() || outcome.cancelled) {
        brokenPromise("the modern export neither finished nor failed with a message");
    }
}

void checkIdle(const RecordingDisplay& display, const RunOutcome& outcome) {
    checkIdle(display);
    if (outcome.finished == !outcome.error.empty() || outcome.cancelled ||
        (outcome.outputRefused && outcome.outputBound <= kMaxOutputBytes)) {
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
void decodeEveryTexture(const PackageSource& package, const PakHeader& header) {
    try {
        PakReader pak = openPackage(package);
        pak.setStrict(true);
        const TextureList list = TextureList::read(pak, header.textureListOffset);
        for (const TextureListEntry& entry : list.entries()) {
            try {
                readTexture(pak, entry);
            } catch (const PakError& error) {
                if (error.kind() != ErrorKind::DamagedPackage) {
                    throw;
                }
                // a damaged texture: the next one is still decoded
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
void renderGroup(const PackageSource& package, const PakHeader& header, int16_t groupNo) {
    try {
        PakReader pak = openPackage(package);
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

// What an input runs: in memory, the one action and group that the input's last byte chooses;
// with real files, every action for up to 16 groups.
std::vector<Choice> choicesFor(const uint8_t* data, size_t size, int32_t noOfGroups) {
    const int32_t groups = std::min(noOfGroups, kMaxGroupsExported);
    std::vector<Choice> choices;
#ifdef PAK_FUZZ_REAL_FILES
    (void)data;
    (void)size;
    choices.push_back({0, Action::DecodeTextures});
    for (int32_t groupNo = 0; groupNo < groups; ++groupNo) {
        for (Action action :
             {Action::ClassicSingle, Action::ClassicMultiple, Action::Glb, Action::Gltf,
              Action::ObjSingle, Action::ObjMultiple, Action::Render}) {
            choices.push_back({static_cast<int16_t>(groupNo), action});
        }
    }
#else
    constexpr int kActions = 8;
    if (size > 0) {
        const uint8_t selector = data[size - 1];
        const auto action = static_cast<Action>(selector % kActions);
        if (groups > 0 || action == Action::DecodeTextures) {
            const int32_t groupNo = groups > 0 ? (selector / kActions) % groups : 0;
            choices.push_back({static_cast<int16_t>(groupNo), action});
        }
    }
#endif
    return choices;
}

// The package as inspected, and what the classic runs carry over from one to the next.
struct FuzzedPackage {
    PackageSource package;
    PakHeader header;
    ExportCarryOver carryOver;
};

void exportOnce(FuzzedPackage& state, const Choice& choice, QuietDisplay& display) {
    const fs::path ships = workFolder / "a" / "b" / "ships";
    fs::create_directories(ships);
    const int freeBefore = lowestFreeDescriptor();
    const bool modern = choice.action == Action::Glb || choice.action == Action::Gltf ||
                        choice.action == Action::ObjSingle || choice.action == Action::ObjMultiple;
    if (modern) {
        ModernExportRequest request;
        request.package = state.package;
        request.header = state.header;
        request.groupNo = choice.groupNo;
        request.format = choice.action == Action::Glb    ? ExportFormat::Glb
                         : choice.action == Action::Gltf ? ExportFormat::Gltf
                                                         : ExportFormat::Obj;
        request.mode = choice.action == Action::ObjMultiple ? ExportMode::MultipleFiles
                                                            : ExportMode::SingleFile;
        request.shipsFolder = ships;
        checkModernIdle(display, exportModern(request, display));
    } else {
        const ExportMode mode = choice.action == Action::ClassicMultiple ? ExportMode::MultipleFiles
                                                                         : ExportMode::SingleFile;
        checkIdle(display, doStuff(state.package, state.header, state.carryOver, choice.groupNo,
                                   mode, ships, display, kMaxOutputBytes));
    }
    if (lowestFreeDescriptor() != freeBefore) {
        brokenPromise("the run left a file open");
    }
    checkWrittenInside(ships, state.header.objName.empty());
    fs::remove_all(workFolder / "a");
}

}  // namespace

}  // namespace pak

using namespace pak;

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
    const std::string packagePath = (workFolder / "input.pak").string();
    FuzzedPackage state;
#ifdef PAK_FUZZ_REAL_FILES
    {
        std::ofstream package(packagePath, std::ios::binary | std::ios::trunc);
        package.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    state.package = PackageSource(packagePath);
#else
    state.package =
        PackageSource(packagePath, std::string_view(reinterpret_cast<const char*>(data), size));
#endif
    QuietDisplay display;
    try {
        if (!inspectHeader(state.package, state.header, display)) {
            return 0;
        }
    } catch (const PakError&) {
        return 0;
    }
    for (const Choice& choice : choicesFor(data, size, state.header.noOfGroups)) {
        switch (choice.action) {
            case Action::DecodeTextures:
                decodeEveryTexture(state.package, state.header);
                break;
            case Action::Render:
                renderGroup(state.package, state.header, choice.groupNo);
                break;
            default:
                exportOnce(state, choice, display);
        }
    }
    return 0;
}
