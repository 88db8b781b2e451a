#include "cli/ExportCommand.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "cli/CallFolders.h"
#include "cli/ExitStatus.h"
#include "cli/PackageExport.h"
#include "cli/StreamingDisplay.h"
#include "cli/TerminalProgress.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/SafeName.h"

namespace pak {

namespace {

std::string signalName(int signalNo) {
    return signalNo == SIGINT    ? "SIGINT"
           : signalNo == SIGTERM ? "SIGTERM"
                                 : "signal " + std::to_string(signalNo);
}

}  // namespace

int reportStop(const std::string& path, std::ostream& err) {
    const int signalNo = cancellationSignal();
    // The run removed its unfinished files as it unwound; the rest is not begun.
    err << "pakexport: " << terminalText(path) << ": stopped by " << signalName(signalNo)
        << "; unfinished files were removed\n";
    return kExitSignalBase + signalNo;
}

namespace {

int exportOneAtATime(ExportCall& call, std::ostream& out, std::ostream& err) {
    const ExportOptions& options = call.options;
    int status = kExitOk;
    for (size_t i = 0; i < options.packages.size(); ++i) {
        const std::string& path = options.packages[i];
        StreamingDisplay plain;
        std::optional<TerminalProgress> progress;
        if (options.showProgress) {
            progress.emplace(err, terminalText(path));
        }
        PackageResult result = exportWithLogs(call, i, progress ? *progress : plain);
        call.names.finish(i, heldItsFolder(result));
        if (progress) {
            progress->clear();
        }
        if (cancellationRequested()) {
            return reportStop(path, err);
        }
        reportPackage(path, result, out, err);
        status = std::max(status, result.status);
    }
    return status;
}

// N packages at a time. Each worker takes the next package of the call; the results are
// reported in the call's order, as each one's turn comes, so the lines are those of a run one
// after the other. On a terminal, one line counts the packages done.
int exportSeveralAtATime(ExportCall& call, std::ostream& out, std::ostream& err) {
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
        reportPackage(options.packages[i], *results[i], out, err);
        status = std::max(status, results[i]->status);
    }
    return status;
}

}  // namespace

int exportPackages(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    ExportCall call(options);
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
    } catch (const PakError& failure) {
        if (failure.kind() != ErrorKind::File) {
            throw;
        }
        err << "pakexport: " << terminalText(failure.what()) << '\n';
        return kExitFailed;
    }
}

}  // namespace pak
