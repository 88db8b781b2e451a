#pragma once

// The export of one level-of-detail group in a modern format (standard OBJ, glTF, GLB) into the
// same model folder as the classic export, named "<model>_lod<N>" + ".obj" / ".gltf" / ".glb".
// It reads the package one object at a time, so memory stays flat in the number of objects.

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/common/ExportFormat.h"
#include "export/common/ExportMode.h"
#include "export/common/RunOutcome.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"

namespace pak {

class RunDisplay;

struct ModernExportRequest {
    PackageSource package;
    PakHeader header;  // as the header inspection read it
    int16_t groupNo = 0;
    ExportFormat format = ExportFormat::Glb;  // a format with a writer: not Classic
    // Multiple files: one OBJ file per object (standard OBJ only).
    ExportMode mode = ExportMode::SingleFile;
    double scale = 1.0;  // multiplies package units
    std::filesystem::path shipsFolder;
    // The model folder in `shipsFolder`; empty: named after the model.
    std::string modelFolderName;
};

// Exports as `request` says, reporting through `display` as the classic run does (progress
// bars, status line naming the file written, a Details line "Wrote <file>" for each file
// written, one Summary line per warning), in the same run
// frame (runExport): it always ends with the progress bars hidden and every file closed; a damaged
// package or a file that cannot be written stops it with `error` set, and no file it was writing
// is left behind.
RunOutcome exportModern(const ModernExportRequest& request, RunDisplay& display);

}  // namespace pak
