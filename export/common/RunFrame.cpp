#include "export/common/RunFrame.h"

#include <exception>

#include "util/ViewerDisplay.h"

namespace {

constexpr std::string_view kFailedStatus = "Export failed";
constexpr std::string_view kCancelledStatus = "Export cancelled";

void showRunStarted(ViewerDisplay& display) {
    display.setBusyPointer(true);
    display.setProgressVisible(ProgressBar::Bar1, true);
    display.setProgressVisible(ProgressBar::Bar2, true);
    display.setGoVisible(false);
}

// Brings the display back to idle: `status` in the status label, the arrow pointer, both
// progress bars reset and hidden, Go shown, and the message of a failure.
void showRunEnded(ViewerDisplay& display, std::string_view status, const RunOutcome& outcome) {
    display.setStatus(status);
    display.setBusyPointer(false);
    for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
        display.resetProgress(bar);
        display.setProgressVisible(bar, false);
    }
    display.setGoVisible(true);
    if (!outcome.error.empty() && !outcome.outputRefused) {
        display.showMessage(outcome.error, kAppTitle);
    }
}

}  // namespace

RunOutcome runExport(ViewerDisplay& display, const ExportBody& body) {
    showRunStarted(display);
    RunOutcome outcome;
    WarningList warnings;
    std::string status;
    try {
        status = body(outcome, warnings);
        outcome.finished = true;
    } catch (const RunCancelled&) {
        outcome.cancelled = true;
        status = kCancelledStatus;
    } catch (const OutputRefusedError& error) {
        outcome.outputRefused = true;
        outcome.error = error.what();
        outcome.errorFile = error.file();
        status = kCancelledStatus;
    } catch (const PakError& error) {
        outcome.error = error.what();
        outcome.errorFile = error.file();
        status = kFailedStatus;
    } catch (const std::exception& error) {
        // Out of memory or a file system failure outside the core's own checks.
        outcome.error = std::string("The export stopped: ") + error.what();
        status = kFailedStatus;
    }
    outcome.warnings = warnings.entries();
    for (const Warning& warning : outcome.warnings) {
        display.addSummary("Warning: ", warning.text());
    }
    showRunEnded(display, status, outcome);
    return outcome;
}
