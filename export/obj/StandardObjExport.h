#pragma once

// The group as the standard OBJ of modern tools: one .obj (or one per object), its .mtl and
// the PNGs beside them.

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/common/ExportMode.h"
#include "export/common/RunOutcome.h"

namespace pak {

class GroupSource;
class RunDisplay;

// Writes "<baseName>.obj" (`outcome.mainFile`) or, in multiple-file mode, one
// "<object>_lod<groupNo>.obj" per object, then "<baseName>.mtl" and the PNGs, into `folder`.
void exportStandardObj(GroupSource& source, const std::filesystem::path& folder,
                       const std::string& baseName, ExportMode mode, int16_t groupNo,
                       RunOutcome& outcome, WarningList& warnings, RunDisplay& display);

}  // namespace pak
