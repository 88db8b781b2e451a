#pragma once

#include <string>

#include "export/ExportRun.h"

// What an export did in one line, as pakexport prints it and the window's status bar shows it:
// "4 objects, 78 vertices, 132 faces, 3 textures written, 0 passed over -> ships/Demo Skiff".
std::string runSummary(const RunOutcome& outcome);
