// File > Export as glTF...: the group chosen by the options, as one GLB file in the model folder,
// with the same progress bars as Go; as after Go, the status bar then shows the summary line.

#include "export/ModernExport.h"
#include "export/classic/ExportRun.h"
#include "export/common/RunSummary.h"
#include "ui/Form1.h"

namespace pak {

void Form1::mnuFileExportGltf_Click() {
    if (isRunning() || state_.packagePath.empty()) {
        return;
    }
    std::optional<int16_t> groupNo = chosenGroupNo();
    if (!groupNo) {
        return;
    }
    ModernExportRequest request;
    request.package = state_.packagePath;
    request.header = state_.header;
    request.groupNo = *groupNo;
    request.format = ExportFormat::Glb;
    request.shipsFolder = shipsFolder_;
    beginActivity();
    showExportRunning(true);
    // exportModern always brings the panes and bars back to idle; its failure is shown here.
    RunOutcome outcome = exportModern(request, *this);
    showExportRunning(false);
    if (!outcome.error.empty()) {
        showMessage(outcome.error, kAppTitle);
    }
    if (outcome.finished) {
        outcome.mainFile = shownPath(outcome.mainFile);
        setStatusBarText(modernRunSummary(outcome, ExportMode::SingleFile));
        setStatus(kFinishedStatus);
    }
    endActivity();
}

}  // namespace pak
