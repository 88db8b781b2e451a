#pragma once

#include <string>

#include "export/classic/ExportRun.h"
#include "model/PakLayout.h"

namespace pak {

// What the viewer keeps from one command to the next: the header and path of the package
// opened last, and what the classic export carries over from run to run.
struct ViewerState {
    PakHeader header;
    std::string packagePath;
    ExportCarryOver carryOver;
};

}  // namespace pak
