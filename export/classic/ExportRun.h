#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/classic/TexCoordPair.h"
#include "export/classic/TextureNameTable.h"
#include "export/common/ExportMode.h"
#include "export/common/RunOutcome.h"
#include "model/GroupObjects.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"

namespace pak {

class RunDisplay;

// The size above which an export asks before it writes: far above the output of any real model
// (hundreds of MB; the bound counts every number at its longest, about 3.5 times what is
// written), far below a disk, so a package whose counts would fill one is stopped.
inline constexpr int64_t kDefaultMaxOutputBytes = int64_t{16} << 30;

// What one classic export leaves for the next: the geometry writer's texture names and texture
// coordinate pair carry over from run to run.
struct ExportCarryOver {
    TextureNameTable textureNames;
    TexCoordPair texCoord;
};

// Exports group `groupNo` (0-based) of `package` into the model folder
// under `shipsFolder`: the material library, the textures, and the OBJ file of the group
// (single-file mode) or one OBJ file per object (multiple-file mode). The package must have been
// inspected into `header`. The run reports through `display` and tells `objectsChanged` of the
// group's objects as it reads them (first that the list was emptied). It always ends with every
// file closed and the progress bars hidden again: a damaged package or a file that cannot be
// written stops it with `error` set (the caller shows it); a cancellation from the display's
// checkCancel stops it without. Every
// file takes its name only when whole, so a stopped run leaves the files of earlier runs as they
// were. Before anything is written the whole group is checked; when it could write more than
// `maxOutputBytes`, the display is asked whether to go on, and No stops it without a message.
// The model folder is named after the model unless `modelFolderName` names another (a caller that
// exports several packages of one model name keeps them apart so).
RunOutcome doStuff(const PackageSource& package, const PakHeader& header,
                   ExportCarryOver& carryOver, int16_t groupNo, ExportMode mode,
                   const std::filesystem::path& shipsFolder, RunDisplay& display,
                   int64_t maxOutputBytes = kDefaultMaxOutputBytes,
                   const std::string& modelFolderName = {},
                   const ObjectsChanged& objectsChanged = {});

}  // namespace pak
