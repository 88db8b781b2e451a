#include "cli/ExportCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <system_error>

#include "cli/ExitStatus.h"
#include "cli/StreamingDisplay.h"
#include "cli/TerminalProgress.h"
#include "export/ExportRun.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/OutputFile.h"
#include "util/SafeName.h"

namespace {

std::optional<int16_t> parseGroupNo(const std::string& text) {
    int value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 32767) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

// Where the pane logs of each package go: the log folder itself for a single package, or a
// folder per package named after the package file ("demo", then "demo-2" for a second
// "demo.pak"). A folder is taken once only, also when a package file's own name looks like a
// numbered one ("demo-2.pak").
std::vector<std::filesystem::path> logFolders(const ExportOptions& options) {
    std::vector<std::filesystem::path> folders;
    if (!options.logFolder) {
        return folders;
    }
    if (options.packages.size() == 1) {
        folders.push_back(*options.logFolder);
        return folders;
    }
    std::set<std::string> taken;
    for (const std::string& package : options.packages) {
        std::string stem = safeFileName(std::filesystem::path(package).stem().string());
        if (stem.empty()) {
            stem = "package";
        }
        std::string name = stem;
        for (int use = 2; taken.contains(name); ++use) {
            name = stem + "-" + std::to_string(use);
        }
        taken.insert(name);
        folders.push_back(*options.logFolder / name);
    }
    return folders;
}

// Makes the log folder of one package ready: the log folder of the call itself, or a folder in
// it that must not lead outside it.
void prepareLogFolder(const std::filesystem::path& folder, const std::filesystem::path& logFolder) {
    std::error_code error;
    std::filesystem::create_directories(logFolder, error);
    if (error) {
        throw FileError("Cannot create the folder " + logFolder.string() + ": " + error.message());
    }
    if (folder != logFolder) {
        prepareFolderInside(folder, logFolder);
    }
}

std::string signalName(int signalNo) {
    switch (signalNo) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signalNo);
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
    std::string problem;  // for the error stream
    std::string summary;  // for the output stream
};

PackageResult exportPackage(const ExportOptions& options, const std::string& path,
                            StreamingDisplay& display) {
    ViewerState state;
    state.packagePath = path;
    bool accepted = getPAKinfo(path, state.header, display);
    std::error_code sizeError;
    uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (!sizeError && size < static_cast<uintmax_t>(pak::kHeaderSize)) {
        // Its group count is a zero read past the end, not a count to check the group against.
        return {kExitFailed,
                "the package is damaged: it has " + std::to_string(size) +
                    " bytes, fewer than the " + std::to_string(pak::kHeaderSize) +
                    " bytes of its header",
                {}};
    }
    if (!accepted) {
        return {kExitFailed,
                std::string(kUnsupportedVersion) + " (version " +
                    std::to_string(state.header.version) + ")",
                {}};
    }
    if (options.groupNo >= state.header.noOfGroups) {
        return {kExitUsage,
                "there is no group " + std::to_string(options.groupNo) + ": " +
                    groupRange(state.header.noOfGroups),
                {}};
    }
    RunOutcome outcome = doStuff(state, options.groupNo, options.mode, options.outFolder, display,
                                 options.maxOutputBytes);
    if (outcome.outputRefused) {
        const int64_t gib = (outcome.outputBound >> 30) + 1;
        return {kExitFailed,
                outcome.error + "; nothing was written. To export it all the same, give " +
                    "--max-output " + std::to_string(gib) + "G",
                {}};
    }
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, {}};
    }
    return {kExitOk,
            {},
            std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.vertices) +
                " vertices, " + std::to_string(outcome.faces) + " faces, " +
                std::to_string(outcome.texturesWritten) + " textures written, " +
                std::to_string(outcome.texturesPassedOver) + " passed over -> " +
                outcome.modelFolder.string()};
}

}  // namespace

std::optional<int64_t> parseSize(std::string_view text) {
    int64_t value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < 0) {
        return std::nullopt;
    }
    std::string_view suffix(end, static_cast<size_t>(text.data() + text.size() - end));
    int shift = 0;
    if (suffix.size() == 1) {
        const std::string_view units = "KMGT";
        size_t unit = units.find(static_cast<char>(std::toupper(suffix[0])));
        if (unit == std::string_view::npos) {
            return std::nullopt;
        }
        shift = 10 * static_cast<int>(unit + 1);
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    if (value > (std::numeric_limits<int64_t>::max() >> shift)) {
        return std::nullopt;
    }
    return value << shift;
}

std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    ExportOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded) {
            options.packages.push_back(word);
            continue;
        }
        bool takesValue =
            word == "--group" || word == "--out" || word == "--log-dir" || word == "--max-output";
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
        } else if (word == "--max-output") {
            std::optional<int64_t> size = parseSize(args[++i]);
            if (!size) {
                problem = "--max-output takes a size such as 8G or 500M, not " + args[i];
                return std::nullopt;
            }
            options.maxOutputBytes = *size;
        } else if (word == "--") {
            optionsEnded = true;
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
        err << "pakexport: cannot create the folder " << terminalText(options.outFolder.string())
            << ": " << error.message() << '\n';
        return kExitFailed;
    }
    std::vector<std::filesystem::path> logs = logFolders(options);
    int status = kExitOk;
    for (size_t i = 0; i < options.packages.size(); ++i) {
        const std::string& path = options.packages[i];
        std::unique_ptr<StreamingDisplay> display;
        TerminalProgress* progress = nullptr;
        if (options.showProgress) {
            auto terminal = std::make_unique<TerminalProgress>(err, terminalText(path));
            progress = terminal.get();
            display = std::move(terminal);
        } else {
            display = std::make_unique<StreamingDisplay>();
        }
        PackageResult result;
        try {
            if (!logs.empty()) {
                prepareLogFolder(logs[i], *options.logFolder);
                display->logTo(logs[i]);
            }
            result = exportPackage(options, path, *display);
        } catch (const PakError& failure) {
            result = {kExitFailed, failure.what(), {}};
        }
        if (progress) {
            progress->clear();
        }
        if (int signalNo = cancellationSignal(); signalNo != 0) {
            // The run removed its unfinished files as it unwound; the rest is not begun.
            err << "pakexport: " << terminalText(path) << ": stopped by " << signalName(signalNo)
                << "; unfinished files were removed\n";
            return kExitSignalBase + signalNo;
        }
        try {
            // The logs of a failed run are kept too: they show how far it came.
            display->finishLogs();
        } catch (const PakError& failure) {
            result.status = std::max(result.status, kExitFailed);
            result.problem += result.problem.empty() ? "" : "; ";
            result.problem += failure.what();
        }
        if (!result.problem.empty()) {
            // Most messages of the core begin with the package's path already.
            bool named = result.problem.starts_with(path + ": ");
            err << "pakexport: " << terminalText((named ? "" : path + ": ") + result.problem)
                << '\n';
        }
        if (!result.summary.empty()) {
            out << terminalText(path + ": " + result.summary) << '\n';
        }
        status = std::max(status, result.status);
        out.flush();
    }
    return status;
}
