#pragma once

// The group as glTF 2.0: a .gltf with its .bin and PNG files beside it, or one self-contained
// GLB.

#include <filesystem>
#include <string>

#include "export/common/RunOutcome.h"

namespace pak {

class GroupSource;
class RunDisplay;

// Writes `outcome.mainFile` (.gltf), its buffer `binName` and the PNGs into `folder`.
void exportGltf(GroupSource& source, const std::filesystem::path& folder,
                const std::string& binName, RunOutcome& outcome, WarningList& warnings,
                RunDisplay& display);

// Writes `outcome.mainFile` (.glb) with the buffer and the PNGs inside.
void exportGlb(GroupSource& source, RunOutcome& outcome, WarningList& warnings,
               RunDisplay& display);

}  // namespace pak
