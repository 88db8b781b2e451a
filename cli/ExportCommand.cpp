#include "cli/ExportCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <system_error>

#include "cli/TerminalProgress.h"
#include "export/ExportRun.h"
#include "export/ModernExport.h"
#include "model/PakInfo.h"
#include "util/Errors.h"
#include "util/OutputFile.h"
#include "util/RecordingDisplay.h"
#include "util/SafeName.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::optional<int16_t> parseGroupNo(const std::string& text) {
    int value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 32767) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

// Where the pane logs of each package go: the log folder itself for a single package, or a
// folder per package named after the package file ("demo", "demo-2" for a second "demo.pak").
std::vector<std::filesystem::path> logFolders(const ExportOptions& options) {
    std::vector<std::filesystem::path> folders;
    if (!options.logFolder) {
        return folders;
    }
    if (options.packages.size() == 1) {
        folders.push_back(*options.logFolder);
        return folders;
    }
    std::map<std::string, int> uses;
    for (const std::string& package : options.packages) {
        std::string stem = safeFileName(std::filesystem::path(package).stem().string());
        if (stem.empty()) {
            stem = "package";
        }
        int use = ++uses[stem];
        folders.push_back(*options.logFolder /
                          (use == 1 ? stem : stem + "-" + std::to_string(use)));
    }
    return folders;
}

void writeLogs(const RecordingDisplay& display, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError("Cannot create the folder " + folder.string() + ": " + error.message());
    }
    const std::pair<Pane, const char*> logs[] = {
        {Pane::Info, "info.log"}, {Pane::Details, "details.log"}, {Pane::Summary, "summary.log"}};
    for (const auto& [pane, name] : logs) {
        OutputFile file(folder / name, OutputFile::Mode::Replace);
        file.write(display.paneText(pane));
        file.close();
    }
}

std::string groupRange(int32_t noOfGroups) {
    if (noOfGroups <= 0) {
        return "the package has no groups";
    }
    return "the package has " + std::to_string(noOfGroups) +
           (noOfGroups == 1 ? " group (--group 0)"
                            : " groups (--group 0 to " + std::to_string(noOfGroups - 1) + ")");
}

struct PackageResult {
    int status = kExitOk;
    std::string problem;                // for the error stream
    std::string summary;                // for the output stream
    std::vector<std::string> warnings;  // for the error stream; the export went on
};

std::optional<double> parseScale(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// One group in a modern format; its summary line, or the error that stopped it.
PackageResult exportModernGroup(const ExportOptions& options, const ViewerState& state,
                                int16_t groupNo, RecordingDisplay& display) {
    ModernExportRequest request;
    request.packagePath = state.packagePath;
    request.header = state.header;
    request.groupNo = groupNo;
    request.format = options.format;
    request.mode = options.mode;
    request.scale = options.scale;
    request.shipsFolder = options.outFolder;
    ModernOutcome outcome = exportModern(request, display);
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, {}, outcome.warnings};
    }
    return {kExitOk,
            {},
            std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.triangles) +
                " triangles, " + std::to_string(outcome.images) + " textures -> " +
                outcome.mainFile.string(),
            outcome.warnings};
}

PackageResult exportPackage(const ExportOptions& options, const std::string& path,
                            RecordingDisplay& display) {
    ViewerState state;
    state.packagePath = path;
    const HeaderReading reading = inspectPackage(path, display, state.header);
    state.header = reading.header;
    if (!reading.accepted()) {
        // A damaged header's group count is a zero read past the end, not a count to check
        // the group against.
        return {kExitFailed, reading.refusal(), {}, {}};
    }
    if (options.allGroups) {
        PackageResult all;
        for (int32_t groupNo = 0; groupNo < state.header.noOfGroups && groupNo <= 32767;
             ++groupNo) {
            ExportOptions one = options;
            one.allGroups = false;
            one.groupNo = static_cast<int16_t>(groupNo);
            PackageResult result = exportPackage(one, path, display);
            all.status = std::max(all.status, result.status);
            auto join = [](std::string& text, const std::string& more) {
                text += text.empty() || more.empty() ? "" : "\n";
                text += more;
            };
            join(all.problem, result.problem);
            join(all.summary, result.summary);
            all.warnings.insert(all.warnings.end(), result.warnings.begin(), result.warnings.end());
            if (result.status != kExitOk) {
                break;
            }
        }
        if (all.summary.empty() && all.problem.empty()) {
            all.summary = groupRange(state.header.noOfGroups) + ": nothing exported";
        }
        return all;
    }
    if (options.groupNo >= state.header.noOfGroups) {
        return {kExitUsage,
                "there is no group " + std::to_string(options.groupNo) + ": " +
                    groupRange(state.header.noOfGroups),
                {},
                {}};
    }
    if (options.format != ExportFormat::Classic) {
        return exportModernGroup(options, state, options.groupNo, display);
    }
    RunOutcome outcome = doStuff(state, options.groupNo, options.mode, options.outFolder, display);
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, {}, {}};
    }
    return {kExitOk,
            {},
            std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.vertices) +
                " vertices, " + std::to_string(outcome.faces) + " faces, " +
                std::to_string(outcome.texturesWritten) + " textures written, " +
                std::to_string(outcome.texturesPassedOver) + " passed over -> " +
                outcome.modelFolder.string(),
            {}};
}

}  // namespace

std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    ExportOptions options;
    bool scaleGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        bool takesValue = word == "--group" || word == "--out" || word == "--log-dir" ||
                          word == "--format" || word == "--scale";
        if (takesValue && i + 1 == args.size()) {
            problem = word + " needs a value";
            return std::nullopt;
        }
        if (word == "--group" && args[i + 1] == "all") {
            options.allGroups = true;
            ++i;
        } else if (word == "--group") {
            options.allGroups = false;
            std::optional<int16_t> groupNo = parseGroupNo(args[++i]);
            if (!groupNo) {
                problem = "--group takes a group number from 0 to 32767 or \"all\", not " + args[i];
                return std::nullopt;
            }
            options.groupNo = *groupNo;
        } else if (word == "--format") {
            std::optional<ExportFormat> format = parseExportFormat(args[++i]);
            if (!format) {
                problem = "--format takes classic, obj, gltf or glb, not " + args[i];
                return std::nullopt;
            }
            options.format = *format;
        } else if (word == "--scale") {
            std::optional<double> scale = parseScale(args[++i]);
            if (!scale) {
                problem = "--scale takes a number greater than 0, not " + args[i];
                return std::nullopt;
            }
            options.scale = *scale;
            scaleGiven = true;
        } else if (word == "--out") {
            options.outFolder = args[++i];
        } else if (word == "--log-dir") {
            options.logFolder = args[++i];
        } else if (word == "--multiple") {
            options.mode = ExportMode::MultipleFiles;
        } else if (word.size() > 1 && word[0] == '-') {
            problem = "unknown option " + word;
            return std::nullopt;
        } else {
            options.packages.push_back(word);
        }
    }
    if (options.packages.empty()) {
        problem = "export needs at least one package";
        return std::nullopt;
    }
    if (scaleGiven && options.format == ExportFormat::Classic) {
        problem =
            "--scale applies to --format obj, gltf and glb; the classic export keeps "
            "package units";
        return std::nullopt;
    }
    bool oneFile = options.format == ExportFormat::Gltf || options.format == ExportFormat::Glb;
    if (options.mode == ExportMode::MultipleFiles && oneFile) {
        problem =
            "--multiple applies to --format classic and obj; a glTF or GLB file holds "
            "the whole group, one node per object";
        return std::nullopt;
    }
    return options;
}

int exportPackages(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    std::filesystem::create_directories(options.outFolder, error);
    if (error) {
        err << "pakexport: cannot create the folder " << options.outFolder.string() << ": "
            << error.message() << '\n';
        return kExitFailed;
    }
    std::vector<std::filesystem::path> logs = logFolders(options);
    int status = kExitOk;
    for (size_t i = 0; i < options.packages.size(); ++i) {
        const std::string& path = options.packages[i];
        std::unique_ptr<RecordingDisplay> display;
        TerminalProgress* progress = nullptr;
        if (options.showProgress) {
            auto terminal = std::make_unique<TerminalProgress>(err, path);
            progress = terminal.get();
            display = std::move(terminal);
        } else {
            display = std::make_unique<RecordingDisplay>();
        }
        PackageResult result;
        try {
            result = exportPackage(options, path, *display);
        } catch (const PakError& failure) {
            result = {kExitFailed, failure.what(), {}, {}};
        }
        if (progress) {
            progress->clear();
        }
        if (!logs.empty()) {
            try {
                writeLogs(*display, logs[i]);
            } catch (const PakError& failure) {
                result.status = std::max(result.status, kExitFailed);
                result.problem += result.problem.empty() ? "" : "; ";
                result.problem += failure.what();
            }
        }
        for (const std::string& warning : result.warnings) {
            bool named = warning.starts_with(path + ": ");
            err << "pakexport: " << path
                << ": warning: " << (named ? warning.substr(path.size() + 2) : warning) << '\n';
        }
        if (!result.problem.empty()) {
            // Most messages of the core begin with the package's path already.
            bool named = result.problem.starts_with(path + ": ");
            err << "pakexport: " << (named ? "" : path + ": ") << result.problem << '\n';
        }
        if (!result.summary.empty()) {
            size_t start = 0;
            while (start <= result.summary.size()) {
                size_t end = std::min(result.summary.find('\n', start), result.summary.size());
                out << path << ": " << result.summary.substr(start, end - start) << '\n';
                start = end + 1;
            }
        }
        status = std::max(status, result.status);
        out.flush();
    }
    return status;
}
