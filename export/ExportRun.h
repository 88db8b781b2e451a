#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/ExportMode.h"
#include "export/ViewerState.h"

class ViewerDisplay;

struct RunOutcome {
    bool finished = false;
    bool cancelled = false;
    std::string error;      // what stopped the run, as shown to the user
    std::string errorFile;  // the file `error` begins with, when it begins with one
    int objects = 0;
    int64_t vertices = 0;
    int64_t faces = 0;
    int texturesWritten = 0;
    int texturesPassedOver = 0;
    std::filesystem::path modelFolder;
};

// Exports group `groupNo` (0-based) of the package that `state` names into the model folder
// under `shipsFolder`: the material library, the textures, and the OBJ file of the group
// (single-file mode) or one OBJ file per object (multiple-file mode). The package must have been
// inspected into `state.header`. The run reports through `display` and always ends with every
// file closed and the display idle again: a damaged package or a file that cannot be written
// stops it with one message; a RunCancelled from the event pump stops it without one.
RunOutcome doStuff(ViewerState& state, int16_t groupNo, ExportMode mode,
                   const std::filesystem::path& shipsFolder, ViewerDisplay& display);
