#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "export/common/RunOutcome.h"
#include "util/Errors.h"

namespace pak {

class RunDisplay;

// What one export does between its start and its end. It fills `outcome` and `warnings` as it
// goes and gives the status line of a finished run.
using ExportBody = std::function<std::string(RunOutcome& outcome, WarningList& warnings)>;

// Runs one export in any format the one way: the display shows both progress bars, `body` runs,
// and however it ends the bars are hidden again and the status says how it ended. A PakError
// (placed, with its file kept in the outcome) or any other failure is kept as the outcome's
// `error`, for the caller to show; a Cancelled error from the cancellation check and a refused
// size end it quietly (a refused size keeps its `error` with `outputRefused` set).
// The warnings go to the Summary pane, one line each, and into the outcome. Every file the body
// opened is closed or discarded by its own OutputFile on the way out.
RunOutcome runExport(RunDisplay& display, const ExportBody& body);

}  // namespace pak
