/*
 * Runs an export body between showing and hiding both progress bars, and turns how it ended into a
 * RunOutcome and a status line. A PakError is sorted by its kind into cancelled, refused or
 * failed, and any other std::exception becomes a failure carrying its message. Warnings gathered
 * on every path go to the Summary pane and into the outcome, and then the status is set and the
 * bars are reset.
 */
#include "export/common/RunFrame.h"

#include <exception>

#include "util/RunDisplay.h"

namespace pak {

namespace {

constexpr std::string_view kFailedStatus = "Export failed";
constexpr std::string_view kCancelledStatus = "Export cancelled";

}  // namespace

RunOutcome runExport(RunDisplay& display, const ExportBody& body) {
    display.setProgressVisible(ProgressBar::Bar1, true);
    display.setProgressVisible(ProgressBar::Bar2, true);
    RunOutcome outcome;
    WarningList warnings;
    std::string status;
    try {
        // `finished` is set only when the body returns, so any throw leaves it false.
        status = body(outcome, warnings);
        outcome.finished = true;
    } catch (const PakError& error) {
        // Only a cancel drops the error text and file; a refused size keeps both but still gets
        // the cancelled status.
        outcome.cancelled = error.kind() == ErrorKind::Cancelled;
        outcome.outputRefused = error.kind() == ErrorKind::OutputRefused;
        if (!outcome.cancelled) {
            outcome.error = error.what();
            outcome.errorFile = error.file();
        }
        status = outcome.cancelled || outcome.outputRefused ? kCancelledStatus : kFailedStatus;
    } catch (const std::exception& error) {
        // Out of memory or a file system failure outside the core's own checks.
        outcome.error = std::string("The export stopped: ") + error.what();
        status = kFailedStatus;
    }
    // This also runs after either catch, so warnings gathered before a failure are still reported.
    outcome.warnings = warnings.entries();
    for (const Warning& warning : outcome.warnings) {
        display.addSummary("Warning: ", warning.text());
    }
    display.setStatus(status);
    for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
        display.resetProgress(bar);
        display.setProgressVisible(bar, false);
    }
    return outcome;
}

}  // namespace pak
