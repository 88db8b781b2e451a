#include "cli/ExportCommand.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <ostream>
#include <system_error>

#include "cli/TerminalProgress.h"
#include "export/ExportRun.h"
#include "model/PakInfo.h"
#include "util/Errors.h"
#include "util/Folders.h"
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
    createFolder(folder, true);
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
    std::string problem;               // for the error stream
    bool problemNamesPackage = false;  // the problem begins with the package's path
    std::string summary;               // for the output stream
};

PackageResult exportPackage(const ExportOptions& options, const std::string& path,
                            RecordingDisplay& display) {
    ViewerState state;
    state.packagePath = path;
    const HeaderReading reading = inspectPackage(path, display, state.header);
    state.header = reading.header;
    if (!reading.accepted()) {
        // A damaged header's group count is a zero read past the end, not a count to check
        // the group against.
        return {kExitFailed, reading.refusal(), false, {}};
    }
    if (options.groupNo >= state.header.noOfGroups) {
        return {kExitUsage,
                "there is no group " + std::to_string(options.groupNo) + ": " +
                    groupRange(state.header.noOfGroups),
                false,
                {}};
    }
    RunOutcome outcome = doStuff(state, options.groupNo, options.mode, options.outFolder, display);
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, outcome.errorFile == path, {}};
    }
    return {kExitOk,
            {},
            false,
            std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.vertices) +
                " vertices, " + std::to_string(outcome.faces) + " faces, " +
                std::to_string(outcome.texturesWritten) + " textures written, " +
                std::to_string(outcome.texturesPassedOver) + " passed over -> " +
                outcome.modelFolder.string()};
}

}  // namespace

std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    ExportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        bool takesValue = word == "--group" || word == "--out" || word == "--log-dir";
        if (takesValue && i + 1 == args.size()) {
            problem = word + " needs a value";
            return std::nullopt;
        }
        if (word == "--group") {
            std::optional<int16_t> groupNo = parseGroupNo(args[++i]);
            if (!groupNo) {
                problem = "--group takes a group number from 0 to 32767, not " + args[i];
                return std::nullopt;
            }
            options.groupNo = *groupNo;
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
            result = {kExitFailed, failure.what(), failure.file() == path, {}};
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
        if (!result.problem.empty()) {
            // Most messages of the core begin with the package's path already.
            err << "pakexport: " << (result.problemNamesPackage ? "" : path + ": ")
                << result.problem << '\n';
        }
        if (!result.summary.empty()) {
            out << path << ": " << result.summary << '\n';
        }
        status = std::max(status, result.status);
        out.flush();
    }
    return status;
}
