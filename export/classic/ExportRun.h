#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/classic/ViewerState.h"
#include "export/common/ExportMode.h"
#include "export/common/RunOutcome.h"

class ViewerDisplay;

// The size above which an export asks before it writes: far above the output of any real model
// (hundreds of MB; the bound counts every number at its longest, about 3.5 times what is
// written), far below a disk, so a package whose counts would fill one is stopped.
inline constexpr int64_t kDefaultMaxOutputBytes = int64_t{16} << 30;

// Exports group `groupNo` (0-based) of the package that `state` names into the model folder
// under `shipsFolder`: the material library, the textures, and the OBJ file of the group
// (single-file mode) or one OBJ file per object (multiple-file mode). The package must have been
// inspected into `state.header`. The run reports through `display` and always ends with every
// file closed and the display idle again: a damaged package or a file that cannot be written
// stops it with one message; a RunCancelled from the event pump stops it without one. Every
// file takes its name only when whole, so a stopped run leaves the files of earlier runs as they
// were. Before anything is written the whole group is checked; when it could write more than
// `maxOutputBytes`, the display is asked whether to go on, and No stops it without a message.
// The model folder is named after the model unless `modelFolderName` names another (a caller that
// exports several packages of one model name keeps them apart so).
RunOutcome doStuff(ViewerState& state, int16_t groupNo, ExportMode mode,
                   const std::filesystem::path& shipsFolder, ViewerDisplay& display,
                   int64_t maxOutputBytes = kDefaultMaxOutputBytes,
                   const std::string& modelFolderName = {});
