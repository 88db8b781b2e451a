#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/common/ExportMode.h"
#include "export/common/RunOutcome.h"

namespace pak {

// "1 object", "4 objects": a count with the word in its number.
std::string countOf(int64_t count, std::string_view singular, std::string_view plural);

// What an export did in one line, as pakexport prints it and the window's status bar shows it:
// "4 objects, 78 vertices, 132 faces, 3 textures written, 0 passed over -> ships/Demo Skiff".
std::string runSummary(const RunOutcome& outcome);

// The same for a modern format, naming what was written: the file in single-file mode, the model
// folder when each object has a file of its own.
// "4 objects, 132 triangles, 3 textures -> ships/Demo Skiff/Demo Skiff_lod0.glb".
std::string modernRunSummary(const RunOutcome& outcome, ExportMode mode);

}  // namespace pak
