/*
 * Parses and runs `pakexport render`: parseRenderOptions fills RenderOptions from the call's
 * words, and renderPackages draws one PNG per package. The picture paths are worked out first, one
 * per package in order, and the loop indexes them alongside the packages. Each package is
 * inspected, its group is loaded, framed as the start view and rendered smoothed, then written
 * through the single CallFolders of the call. A PakError fails only its own package, and the
 * call's status is the highest of the packages' statuses.
 */
#include "cli/RenderCommand.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/CallFolders.h"
#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "cli/FreeName.h"
#include "cli/PackageExport.h"
#include "cli/RefusalText.h"
#include "cli/StreamingDisplay.h"
#include "export/common/RunSummary.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "render/GroupScene.h"
#include "render/SmoothRender.h"
#include "util/Errors.h"
#include "util/OutputFile.h"
#include "util/PngCoding.h"
#include "util/SafeName.h"

namespace pak {

namespace {

// Splits at the first 'x', so "640x480" gives 640 and 480. Both sides must be whole numbers from 1
// to kMaxRenderSide and renderable together; on any failure, width and height stay unchanged.
bool parseSize(std::string_view text, int& width, int& height) {
    const size_t by = text.find('x');
    if (by == std::string_view::npos) {
        return false;
    }
    std::optional<int> w = parseWhole(text.substr(0, by), 1, kMaxRenderSide);
    std::optional<int> h = parseWhole(text.substr(by + 1), 1, kMaxRenderSide);
    if (!w || !h || !isRenderableSize(*w, *h)) {
        return false;
    }
    width = *w;
    height = *h;
    return true;
}

}  // namespace

std::optional<std::array<uint8_t, 4>> parseBackground(std::string_view text) {
    if (text == "transparent") {
        return kTransparentBackground;
    }
    constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
    // Only '#' followed by exactly six hex digits passes, so "#fff" and "#12345g" are refused and
    // stoi only ever sees two hex digits.
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of(kHexDigits, 1) != std::string_view::npos) {
        return std::nullopt;
    }
    // Alpha stays 255, so a #RRGGBB colour is opaque: "#ff8000" gives {255, 128, 0, 255}.
    std::array<uint8_t, 4> colour{0, 0, 0, 255};
    for (size_t channel = 0; channel < 3; ++channel) {
        colour[channel] = static_cast<uint8_t>(
            std::stoi(std::string(text.substr(1 + 2 * channel, 2)), nullptr, 16));
    }
    return colour;
}

namespace {

// <stem>_lod<N>.png for each package, "demo-2_lod0.png" for a second "demo.pak".
std::vector<std::filesystem::path> pictureFiles(const RenderOptions& options) {
    // parseRenderOptions allows --out FILE.png only with a single package, so this one path serves
    // files[0].
    if (options.outFile) {
        return {*options.outFile};
    }
    std::vector<std::filesystem::path> files;
    for (const std::string& stem : packageStems(options.packages)) {
        files.push_back(options.outFolder /
                        (stem + "_lod" + std::to_string(options.groupNo) + ".png"));
    }
    return files;
}

bool endsWithPng(const std::filesystem::path& path) {
    return ::strcasecmp(path.extension().c_str(), ".png") == 0;
}

// The picture's result; what could not be drawn goes into `warnings`.
PackageResult renderPackage(const RenderOptions& options, const std::string& path,
                            const std::filesystem::path& pictureFile, CallFolders& folders,
                            std::vector<std::string>& warnings) {
    StreamingDisplay display;  // with no log and no stream: the header's lines go nowhere
    const HeaderReading reading = inspectPackage(path, display);
    // A refused header fails with status 1 and the refusal text, before the package is opened for
    // reading.
    if (!reading.accepted()) {
        return failedWith(kExitFailed, refusalOf(path, reading));
    }
    const PakHeader& header = reading.header;
    // A missing group is a wrong call, status 2; a negative group count in the header is reported
    // as 0 groups.
    if (options.groupNo >= header.noOfGroups) {
        return failedWith(kExitUsage, "there is no group " + std::to_string(options.groupNo) +
                                          ": the package has " +
                                          std::to_string(std::max(header.noOfGroups, 0)) +
                                          " groups");
    }
    PakReader pak(path);
    pak.setStrict(true);
    GroupScene group = loadGroupScene(pak, header, options.groupNo);
    const Camera camera =
        frameView(boundsOf(group.scene), kStartView, options.width, options.height);
    RenderSettings settings;
    settings.background = options.background;
    const RgbaImage image =
        renderSmoothed(group.scene, camera, options.width, options.height, settings);
    // The picture is encoded in full before any folder is made or the file is opened.
    const std::string png =
        encodeRgbaPng(pictureFile.string(), image.width, image.height, image.rgba);
    std::optional<FolderUse> folder;
    // A bare file name needs no folder; otherwise the picture's folder is claimed through the
    // call's shared CallFolders until this function returns.
    if (pictureFile.has_parent_path()) {
        folder.emplace(folders, pictureFile.parent_path());
    }
    // A write that throws skips close(), and an OutputFile that is not closed is removed, so no
    // partial picture is left behind.
    OutputFile file(pictureFile, OutputFile::Mode::Replace);
    file.write(png);
    file.close();
    // The picture is written without what could not be drawn; the status says it is not whole.
    warnings = group.problems.lines();
    // Problems with the group make the status 1 even though the picture is written; the message
    // gives the counts, the size and the path.
    return {group.problems.count() == 0 ? kExitOk : kExitFailed,
            {},
            false,
            countOf(group.objects, "object", "objects") + ", " +
                countOf(group.vertices, "vertex", "vertices") + ", " +
                countOf(group.faces, "face", "faces") + " rendered at " +
                std::to_string(options.width) + "x" + std::to_string(options.height) + " -> " +
                pictureFile.string(),
            {},
            {}};
}

}  // namespace

std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    RenderOptions options;
    const std::vector<CommandOption> known = {
        groupOption(options.groupNo),
        {{"--size"},
         "WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxRenderSide) + " and at most " +
             std::to_string(kMaxRenderPixels) + " pixels in all",
         [&](const std::string& value) { return parseSize(value, options.width, options.height); }},
        valueOption({"--background"}, "transparent or a colour #RRGGBB", options.background,
                    parseBackground),
        // A folder when it is one or ends in "/", otherwise a picture whose name ends in .png.
        {{"--out"},
         "a picture name ending in .png, or a folder (one that exists, or a name ending in \"/\")",
         [&](const std::string& value) {
             // An error from is_directory is ignored: a path that cannot be inspected counts as no
             // folder, and must then end in .png.
             std::error_code ignored;
             if (value.ends_with('/') || std::filesystem::is_directory(value, ignored)) {
                 options.outFolder = value;
                 // A folder given after a FILE.png drops the file, and a file given after a folder
                 // takes precedence in pictureFiles, so the last --out decides.
                 options.outFile.reset();
             } else if (endsWithPng(value)) {
                 options.outFile = value;
             } else {
                 return false;
             }
             return true;
         }},
    };
    if (!readCommandWords(args, known, false, options.packages, problem) ||
        !hasPackages("render", options.packages, problem)) {
        return std::nullopt;
    }
    if (options.outFile && options.packages.size() > 1) {
        problem = "--out FILE.png names one picture, for one package; give a folder for several";
        return std::nullopt;
    }
    return options;
}

int renderPackages(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::filesystem::path> files = pictureFiles(options);
    CallFolders folders;
    int status = kExitOk;
    for (size_t i = 0; i < options.packages.size(); ++i) {
        const std::string& path = options.packages[i];
        PackageResult result;
        std::vector<std::string> warnings;
        try {
            result = renderPackage(options, path, files[i], folders, warnings);
        } catch (const PakError& failure) {
            result = failedWith(failure, path);
        }
        // Warnings exist only for a package whose picture was written, and they are printed before
        // that package's report.
        for (const std::string& warning : warnings) {
            err << "pakexport: " << terminalText(path + ": " + warning) << '\n';
        }
        reportPackage(path, result, out, err);
        // The worst status wins: a missing group (2) in one package outranks a failed render (1)
        // in another.
        status = std::max(status, result.status);
    }
    return status;
}

}  // namespace pak
