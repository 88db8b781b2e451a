#include "cli/ExportCommand.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <system_error>
#include <thread>

#include "cli/ExitStatus.h"
#include "cli/FolderTurns.h"
#include "cli/StreamingDisplay.h"
#include "cli/TerminalProgress.h"
#include "export/ExportRun.h"
#include "export/ModernExport.h"
#include "export/RunSummary.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/Folders.h"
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
    createFolder(logFolder, true);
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
    std::string problem;                // for the error stream
    bool problemNamesPackage = false;   // the problem begins with the package's path
    std::string summary;                // for the output stream
    std::vector<std::string> warnings;  // for the error stream; the export went on
};

}  // namespace

std::optional<double> parseScale(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

namespace {

// One group in a modern format; its summary line, or the error that stopped it.
PackageResult exportModernGroup(const ExportOptions& options, const ViewerState& state,
                                int16_t groupNo, StreamingDisplay& display) {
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
        return {kExitFailed, outcome.error, false, {}, outcome.warnings};
    }
    return {kExitOk, {}, false, modernRunSummary(outcome), outcome.warnings};
}

// `beforeWriting`, when given, is called with the model folder before the run begins.
PackageResult exportPackage(const ExportOptions& options, const std::string& path,
                            StreamingDisplay& display,
                            const std::function<void(const std::string&)>& beforeWriting) {
    ViewerState state;
    state.packagePath = path;
    const HeaderReading reading = inspectPackage(path, display, state.header);
    state.header = reading.header;
    if (!reading.accepted()) {
        // A damaged header's group count is a zero read past the end, not a count to check
        // the group against.
        return {kExitFailed, reading.refusal(), false, {}, {}};
    }
    if (options.allGroups) {
        PackageResult all;
        for (int32_t groupNo = 0; groupNo < state.header.noOfGroups && groupNo <= 32767;
             ++groupNo) {
            ExportOptions one = options;
            one.allGroups = false;
            one.groupNo = static_cast<int16_t>(groupNo);
            PackageResult result = exportPackage(one, path, display, beforeWriting);
            all.status = std::max(all.status, result.status);
            auto join = [](std::string& text, const std::string& more) {
                text += text.empty() || more.empty() ? "" : "\n";
                text += more;
            };
            if (all.problem.empty()) {
                all.problemNamesPackage = result.problemNamesPackage;
            }
            join(all.problem, result.problem);
            join(all.summary, result.summary);
            all.warnings.insert(all.warnings.end(), result.warnings.begin(), result.warnings.end());
            if (result.status != kExitOk || cancellationRequested()) {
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
                false,
                {},
                {}};
    }
    if (beforeWriting) {
        beforeWriting((options.outFolder / safeFileName(state.header.objName)).string());
    }
    if (options.format != ExportFormat::Classic) {
        return exportModernGroup(options, state, options.groupNo, display);
    }
    RunOutcome outcome = doStuff(state, options.groupNo, options.mode, options.outFolder, display,
                                 options.maxOutputBytes);
    if (outcome.outputRefused) {
        const int64_t gib = (outcome.outputBound >> 30) + 1;
        return {kExitFailed,
                outcome.error + "; nothing was written. To export it all the same, give " +
                    "--max-output " + std::to_string(gib) + "G",
                true,  // the message begins with the package's path
                {},
                {}};
    }
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, outcome.errorFile == path, {}, {}};
    }
    return {kExitOk, {}, false, runSummary(outcome), {}};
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
    bool scaleGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded) {
            options.packages.push_back(word);
            continue;
        }
        bool takesValue = word == "--group" || word == "--out" || word == "--log-dir" ||
                          word == "--max-output" || word == "--format" || word == "--scale" ||
                          word == "-j" || word == "--jobs";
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
        } else if (word == "-j" || word == "--jobs") {
            std::optional<int16_t> jobs = parseGroupNo(args[++i]);
            if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
                problem = word + " takes a number of packages from 1 to " +
                          std::to_string(kMostJobs) + ", not " + args[i];
                return std::nullopt;
            }
            options.jobs = *jobs;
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

namespace {

// One package from start to end, its logs included; safe to run beside other packages.
PackageResult exportWithLogs(const ExportOptions& options, size_t index,
                             const std::vector<std::filesystem::path>& logs,
                             StreamingDisplay& display, FolderTurns* turns) {
    const std::string& path = options.packages[index];
    PackageResult result;
    try {
        if (!logs.empty()) {
            prepareLogFolder(logs[index], *options.logFolder);
            display.logTo(logs[index]);
        }
        std::function<void(const std::string&)> beforeWriting;
        if (turns) {
            beforeWriting = [=](const std::string& folder) { turns->waitForTurn(index, folder); };
        }
        result = exportPackage(options, path, display, beforeWriting);
    } catch (const PakError& failure) {
        result = {kExitFailed, failure.what(), failure.file() == path, {}, {}};
    }
    if (cancellationRequested()) {
        return result;  // the logs of a stopped run are removed with the display
    }
    try {
        // The logs of a failed run are kept too: they show how far it came.
        display.finishLogs();
    } catch (const PakError& failure) {
        result.status = std::max(result.status, kExitFailed);
        result.problem += result.problem.empty() ? "" : "; ";
        result.problem += failure.what();
    }
    return result;
}

void report(const std::string& path, const PackageResult& result, std::ostream& out,
            std::ostream& err) {
    for (const std::string& warning : result.warnings) {
        const bool named = warning.starts_with(path + ": ");
        err << "pakexport: "
            << terminalText(path +
                            ": warning: " + (named ? warning.substr(path.size() + 2) : warning))
            << '\n';
    }
    if (!result.problem.empty()) {
        const std::string named = result.problemNamesPackage ? "" : path + ": ";
        err << "pakexport: " << terminalText(named + result.problem) << '\n';
    }
    // With --group all the summary has a line per group.
    size_t start = 0;
    while (start < result.summary.size()) {
        size_t end = std::min(result.summary.find('\n', start), result.summary.size());
        out << terminalText(path + ": " + result.summary.substr(start, end - start)) << '\n';
        start = end + 1;
    }
    out.flush();
}

int reportStop(const std::string& path, std::ostream& err) {
    const int signalNo = cancellationSignal();
    // The run removed its unfinished files as it unwound; the rest is not begun.
    err << "pakexport: " << terminalText(path) << ": stopped by " << signalName(signalNo)
        << "; unfinished files were removed\n";
    return kExitSignalBase + signalNo;
}

int exportOneAtATime(const ExportOptions& options, const std::vector<std::filesystem::path>& logs,
                     std::ostream& out, std::ostream& err) {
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
        PackageResult result = exportWithLogs(options, i, logs, *display, nullptr);
        if (progress) {
            progress->clear();
        }
        if (cancellationRequested()) {
            return reportStop(path, err);
        }
        report(path, result, out, err);
        status = std::max(status, result.status);
    }
    return status;
}

// N packages at a time. Each worker takes the next package of the call; the results are
// reported in the call's order, as each one's turn comes, so the lines are those of a run one
// after the other. On a terminal, one line counts the packages done.
int exportSeveralAtATime(const ExportOptions& options,
                         const std::vector<std::filesystem::path>& logs, std::ostream& out,
                         std::ostream& err) {
    const size_t count = options.packages.size();
    std::vector<std::optional<PackageResult>> results(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    FolderTurns turns(count);

    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            if (cancellationRequested()) {
                turns.finish(i);  // never begun: no later package waits for it
                continue;
            }
            StreamingDisplay display;
            PackageResult result = exportWithLogs(options, i, logs, display, &turns);
            turns.finish(i);
            std::lock_guard lock(mutex);
            results[i] = std::move(result);
            finished.notify_all();
        }
        std::lock_guard lock(mutex);
        finished.notify_all();
    };
    std::vector<std::jthread> workers;
    for (int w = 0; w < options.jobs && static_cast<size_t>(w) < count; ++w) {
        workers.emplace_back(work);
    }

    int status = kExitOk;
    size_t done = 0;
    std::string shown;
    auto drawCount = [&](size_t doneNow) {
        if (!options.showProgress) {
            return;
        }
        shown = std::to_string(doneNow) + " of " + std::to_string(count) + " packages exported";
        err << '\r' << shown << "\x1b[K" << std::flush;
    };
    auto clearCount = [&] {
        if (!shown.empty()) {
            err << "\r\x1b[K" << std::flush;
            shown.clear();
        }
    };
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        drawCount(done);
        finished.wait(lock, [&] {
            const auto doneNow = static_cast<size_t>(std::count_if(
                results.begin(), results.end(), [](const auto& r) { return r.has_value(); }));
            if (doneNow != done) {
                done = doneNow;
                drawCount(done);
            }
            return results[i].has_value() || cancellationRequested();
        });
        if (cancellationRequested()) {
            lock.unlock();
            for (std::jthread& worker : workers) {
                worker.join();
            }
            clearCount();
            return reportStop(options.packages[i], err);
        }
        clearCount();
        report(options.packages[i], *results[i], out, err);
        status = std::max(status, results[i]->status);
    }
    return status;
}

}  // namespace

int exportPackages(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    std::filesystem::create_directories(options.outFolder, error);
    if (error) {
        err << "pakexport: cannot create the folder " << terminalText(options.outFolder.string())
            << ": " << error.message() << '\n';
        return kExitFailed;
    }
    std::vector<std::filesystem::path> logs = logFolders(options);
    if (options.jobs > 1 && options.packages.size() > 1) {
        return exportSeveralAtATime(options, logs, out, err);
    }
    return exportOneAtATime(options, logs, out, err);
}
