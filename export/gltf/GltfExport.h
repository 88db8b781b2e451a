#pragma once

// The group as glTF 2.0: a .gltf with its .bin and PNG files beside it, or one self-contained
// GLB.

#include "export/common/ExportFormat.h"
#include "export/common/RunOutcome.h"

namespace pak {

class GroupSource;
class RunDisplay;

// Writes `outcome.mainFile` (.gltf), its buffer "<plain base name>.bin" and the PNGs into the
// target's folder.
void exportGltf(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                WarningList& warnings, RunDisplay& display);

// Writes `outcome.mainFile` (.glb) with the buffer and the PNGs inside.
void exportGlb(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
               WarningList& warnings, RunDisplay& display);

}  // namespace pak
