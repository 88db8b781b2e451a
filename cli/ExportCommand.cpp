#include "cli/ExportCommand.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <thread>

#include "cli/CallFolders.h"
#include "cli/ExitStatus.h"
#include "cli/FreeName.h"
#include "cli/ModelFolderNames.h"
#include "cli/RefusalText.h"
#include "cli/StreamingDisplay.h"
#include "cli/TerminalProgress.h"
#include "export/ExportRun.h"
#include "export/ModernExport.h"
#include "export/RunSummary.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/SafeName.h"

namespace {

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
        const std::string name =
            firstFreeName(stem, [&](const std::string& name) { return taken.contains(name); });
        taken.insert(name);
        folders.push_back(*options.logFolder / name);
    }
    return folders;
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
    std::string note;                   // for the error stream: where the package went instead
};

// What the packages of one call share.
struct Call {
    Call(const ExportOptions& options) : options(options), names(options.packages.size()) {}

    const ExportOptions& options;
    std::vector<std::filesystem::path> logs = logFolders(options);
    CallFolders folders;
    ModelFolderNames names;
};

// One package of the call while it runs.
struct PackageRun {
    size_t index = 0;
    StreamingDisplay& display;
    // The model folder, made when the package is about to write (for the first of its groups).
    std::string modelFolderName;
    std::optional<FolderUse> modelFolder;
    std::string note;
};

// Names and makes the model folder of `run`'s package, the first time one of its groups is
// about to be written.
void takeModelFolder(Call& call, PackageRun& run, const std::string& objName) {
    if (run.modelFolder) {
        return;
    }
    const std::string name = safeFileName(objName);
    const ModelFolderNames::Claim claim = call.names.claim(run.index, name);
    const std::filesystem::path& out = call.options.outFolder;
    if (claim.takenBy) {
        run.note = "the model folder " + (out / name).string() + " is taken by " +
                   call.options.packages[*claim.takenBy] +
                   " in this call; this package goes into " + (out / claim.folder).string();
    }
    run.modelFolderName = claim.folder;
    run.modelFolder.emplace(call.folders, out / claim.folder);
}

// One group in a modern format; its summary line, or the error that stopped it.
PackageResult exportModernGroup(const ExportOptions& options, const ViewerState& state,
                                const PackageRun& run) {
    ModernExportRequest request;
    request.packagePath = state.packagePath;
    request.header = state.header;
    request.groupNo = options.groupNo;
    request.format = options.format;
    request.mode = options.mode;
    request.scale = options.scale;
    request.shipsFolder = options.outFolder;
    request.modelFolderName = run.modelFolderName;
    ModernOutcome outcome = exportModern(request, run.display);
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, false, {}, outcome.warnings, {}};
    }
    return {kExitOk, {}, false, modernRunSummary(outcome, options.mode), outcome.warnings, {}};
}

PackageResult exportPackage(Call& call, const ExportOptions& options, PackageRun& run) {
    const std::string& path = call.options.packages[run.index];
    ViewerState state;
    state.packagePath = path;
    const HeaderReading reading = inspectPackage(path, run.display, state.header);
    state.header = reading.header;
    if (!reading.accepted()) {
        // A damaged header's group count is a zero read past the end, not a count to check
        // the group against.
        return {kExitFailed, refusalOf(path, reading), false, {}, {}, {}};
    }
    if (options.allGroups) {
        PackageResult all;
        for (int32_t groupNo = 0; groupNo < state.header.noOfGroups && groupNo <= 32767;
             ++groupNo) {
            ExportOptions one = options;
            one.allGroups = false;
            one.groupNo = static_cast<int16_t>(groupNo);
            PackageResult result = exportPackage(call, one, run);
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
                {},
                {}};
    }
    takeModelFolder(call, run, state.header.objName);
    if (options.format != ExportFormat::Classic) {
        return exportModernGroup(options, state, run);
    }
    RunOutcome outcome = doStuff(state, options.groupNo, options.mode, options.outFolder,
                                 run.display, options.maxOutputBytes, run.modelFolderName);
    if (outcome.outputRefused) {
        return {kExitFailed,
                outcome.error + "; nothing was written. To export it all the same, give " +
                    "--max-output " + sizeRoundedUp(outcome.outputBound),
                true,  // the message begins with the package's path
                {},
                {},
                {}};
    }
    if (!outcome.finished) {
        return {kExitFailed, outcome.error, outcome.errorFile == path, {}, {}, {}};
    }
    return {kExitOk, {}, false, runSummary(outcome), {}, {}};
}

// One package from start to end, its logs included; safe to run beside other packages. Its log
// files, and their folder, are made at the first pane line, so that a package that could not be
// opened leaves none. The model folder and a package's own log folder are removed again when the
// package leaves them empty.
PackageResult exportWithLogs(Call& call, size_t index, StreamingDisplay& display) {
    const std::string& path = call.options.packages[index];
    PackageResult result;
    std::optional<FolderUse> logFolder;
    PackageRun run{index, display, {}, {}, {}};
    try {
        if (!call.logs.empty()) {
            const std::filesystem::path& folder = call.logs[index];
            display.logTo(folder, [&] {
                logFolder.emplace(call.folders, folder);
                if (folder != *call.options.logFolder) {
                    // A package's own log folder must not lead outside the log folder.
                    prepareFolderInside(folder, *call.options.logFolder);
                }
            });
        }
        result = exportPackage(call, call.options, run);
    } catch (const PakError& failure) {
        result = {kExitFailed, failure.what(), failure.file() == path, {}, {}, {}};
    }
    result.note = run.note;
    if (cancellationRequested()) {
        display.discardLogs();  // before their folder is let go, so that it can be removed
        return result;
    }
    try {
        // The logs of a failed run are kept too: they show how far it came.
        display.finishLogs();
    } catch (const PakError& failure) {
        display.discardLogs();
        result.status = std::max(result.status, kExitFailed);
        result.problem += result.problem.empty() ? "" : "; ";
        result.problem += failure.what();
    }
    return result;
}

// A package that exported a group keeps its model folder from the later packages of the call; a
// failed one lets it go.
bool heldItsFolder(const PackageResult& result) {
    return result.status == kExitOk || !result.summary.empty();
}

void report(const std::string& path, const PackageResult& result, std::ostream& out,
            std::ostream& err) {
    if (!result.note.empty()) {
        err << "pakexport: " << terminalText(path + ": " + result.note) << '\n';
    }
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

int exportOneAtATime(Call& call, std::ostream& out, std::ostream& err) {
    const ExportOptions& options = call.options;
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
        PackageResult result = exportWithLogs(call, i, *display);
        call.names.finish(i, heldItsFolder(result));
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
int exportSeveralAtATime(Call& call, std::ostream& out, std::ostream& err) {
    const ExportOptions& options = call.options;
    const size_t count = options.packages.size();
    std::vector<std::optional<PackageResult>> results(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};

    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            if (cancellationRequested()) {
                call.names.finish(i, false);  // never begun: no later package waits for it
                continue;
            }
            StreamingDisplay display;
            PackageResult result = exportWithLogs(call, i, display);
            call.names.finish(i, heldItsFolder(result));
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
    Call call(options);
    try {
        // The output and log folders are made at once, so that a folder that cannot be made
        // stops the call before any package; they are removed again if the call leaves them empty.
        FolderUse outFolder(call.folders, options.outFolder);
        std::optional<FolderUse> logFolder;
        if (options.logFolder) {
            logFolder.emplace(call.folders, *options.logFolder);
        }
        if (options.jobs > 1 && options.packages.size() > 1) {
            return exportSeveralAtATime(call, out, err);
        }
        return exportOneAtATime(call, out, err);
    } catch (const FileError& failure) {
        err << "pakexport: " << terminalText(failure.what()) << '\n';
        return kExitFailed;
    }
}
