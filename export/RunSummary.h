#pragma once

#include <string>

#include "export/ExportRun.h"

// What an export did in one line, as pakexport prints it and the window's status bar shows it:
// "4 objects, 78 vertices, 132 faces, 3 textures written, 0 passed over -> ships/Demo Skiff".
std::string runSummary(const RunOutcome& outcome);

struct ModernOutcome;

// The same for an export in a modern format: "4 objects, 132 triangles, 3 textures ->
// ships/Demo Skiff/Demo Skiff_lod0.glb".
std::string modernRunSummary(const ModernOutcome& outcome);
