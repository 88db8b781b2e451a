#pragma once

// The group as the standard OBJ of modern tools: one .obj (or one per object), its .mtl and
// the PNGs beside them.

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/common/ExportFormat.h"
#include "export/common/RunOutcome.h"

namespace pak {

class GroupSource;
class RunDisplay;

// Writes "<base name>.obj" (`outcome.mainFile`) or, in multiple-file mode, one
// "<object>_lod<N>.obj" per object, then "<base name>.mtl" and the PNGs, into the target's
// folder.
void exportStandardObj(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                       WarningList& warnings, RunDisplay& display);

}  // namespace pak
