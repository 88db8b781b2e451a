#include "cli/PackageExport.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/FreeName.h"
#include "cli/RefusalText.h"
#include "cli/StreamingDisplay.h"
#include "export/ModernExport.h"
#include "export/classic/ExportRun.h"
#include "export/common/RunSummary.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/SafeName.h"

namespace pak {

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
    for (const std::string& stem : packageStems(options.packages)) {
        folders.push_back(*options.logFolder / stem);
    }
    return folders;
}

std::string groupRange(int32_t noOfGroups) {
    if (noOfGroups <= 0) {
        return "the package has no groups";
    }
    return "the package has " + std::to_string(noOfGroups) +
           (noOfGroups == 1 ? " group (--group 0)"
                            : " groups (--group 0 to " + std::to_string(noOfGroups - 1) + ")");
}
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
void takeModelFolder(ExportCall& call, PackageRun& run, const std::string& objName) {
    if (run.modelFolder) {
        return;
    }
    const std::string name = modelFolderName(objName);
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

// One group in the chosen format; its summary line, or the error that stopped it.
PackageResult exportGroup(const ExportOptions& options, const std::string& path,
                          const PakHeader& header, const PackageRun& run) {
    RunOutcome outcome;
    if (options.format == ExportFormat::Classic) {
        ExportCarryOver carryOver;
        outcome = doStuff(path, header, carryOver, options.groupNo, options.mode, options.outFolder,
                          run.display, options.maxOutputBytes, run.modelFolderName);
    } else {
        ModernExportRequest request;
        request.package = path;
        request.header = header;
        request.groupNo = options.groupNo;
        request.format = options.format;
        request.mode = options.mode;
        request.scale = options.scale;
        request.shipsFolder = options.outFolder;
        request.modelFolderName = run.modelFolderName;
        outcome = exportModern(request, run.display);
    }
    PackageResult result;
    result.problem = outcome.error;
    result.problemNamesPackage = outcome.errorFile == path;
    result.warnings = outcome.warnings;
    if (outcome.outputRefused) {
        result.problem += "; nothing was written. To export it all the same, give --max-output " +
                          sizeRoundedUp(outcome.outputBound);
    }
    if (!outcome.finished) {
        result.status = kExitFailed;
    } else if (options.format == ExportFormat::Classic) {
        result.summary = runSummary(outcome);
    } else {
        // The classic run fills its Summary pane itself; a modern one's log gets the line that
        // the call prints.
        result.summary = modernRunSummary(outcome, options.mode);
        run.display.addSummary("", result.summary);
    }
    return result;
}

PackageResult exportPackage(ExportCall& call, const ExportOptions& options, PackageRun& run) {
    const std::string& path = call.options.packages[run.index];
    const HeaderReading reading = inspectPackage(path, run.display);
    const PakHeader& header = reading.header;
    if (!reading.accepted()) {
        // A damaged header's group count is a zero read past the end, not a count to check
        // the group against.
        return failedWith(kExitFailed, refusalOf(path, reading));
    }
    if (options.allGroups) {
        PackageResult all;
        for (int32_t groupNo = 0; groupNo < header.noOfGroups && groupNo <= 32767; ++groupNo) {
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
            all.summary = groupRange(header.noOfGroups) + ": nothing exported";
        }
        return all;
    }
    if (options.groupNo >= header.noOfGroups) {
        return failedWith(kExitUsage, "there is no group " + std::to_string(options.groupNo) +
                                          ": " + groupRange(header.noOfGroups));
    }
    takeModelFolder(call, run, header.objName);
    return exportGroup(options, path, header, run);
}

}  // namespace

ExportCall::ExportCall(const ExportOptions& options)
    : options(options), logs(logFolders(options)), names(options.packages.size()) {}

PackageResult exportWithLogs(ExportCall& call, size_t index, StreamingDisplay& display) {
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
        result = failedWith(failure, path);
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
PackageResult failedWith(int status, std::string problem, bool namesPackage) {
    return {status, std::move(problem), namesPackage, {}, {}, {}};
}

PackageResult failedWith(const PakError& error, const std::string& path) {
    return failedWith(kExitFailed, error.what(), error.file() == path);
}

bool heldItsFolder(const PackageResult& result) {
    return result.status == kExitOk || !result.summary.empty();
}

void reportPackage(const std::string& path, const PackageResult& result, std::ostream& out,
                   std::ostream& err) {
    if (!result.note.empty()) {
        err << "pakexport: " << terminalText(path + ": " + result.note) << '\n';
    }
    for (const Warning& warning : result.warnings) {
        const std::string text = warning.file == path ? warning.rest : warning.text();
        err << "pakexport: " << terminalText(path + ": warning: " + text) << '\n';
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

}  // namespace pak
