#pragma once

// The export of one level-of-detail group in a modern format (standard OBJ, glTF, GLB) into the
// same model folder as the classic export, named "<model>_lod<N>" + ".obj" / ".gltf" / ".glb".
// It reads the package one object at a time, so memory stays flat in the number of objects.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/ExportFormat.h"
#include "export/ExportMode.h"
#include "model/PakLayout.h"

class RunDisplay;

struct ModernExportRequest {
    std::string packagePath;
    PakHeader header;  // as the header inspection read it
    int16_t groupNo = 0;
    ExportFormat format = ExportFormat::Glb;  // Obj, Gltf or Glb
    // Multiple files: one OBJ file per object (standard OBJ only).
    ExportMode mode = ExportMode::SingleFile;
    double scale = 1.0;  // multiplies package units
    std::filesystem::path shipsFolder;
    // The model folder in `shipsFolder`; empty: named after the model.
    std::string modelFolderName;
};

struct ModernOutcome {
    bool finished = false;
    bool cancelled = false;
    std::string error;  // what stopped the run, as shown to the user
    // What was left out and went on: polygons that cannot be indexed, textures that cannot be
    // decoded, a PNG written beside one of the same name.
    std::vector<std::string> warnings;
    int objects = 0;
    int64_t triangles = 0;
    int images = 0;
    std::filesystem::path modelFolder;
    std::filesystem::path mainFile;  // the .obj, .gltf or .glb written
};

// Exports as `request` says, reporting through `display` as the classic run does (progress
// bars, status line naming the file written, one Summary line per warning). Like the classic
// run it always ends with the progress bars hidden and every file closed: a damaged package or a
// file that cannot be written stops it with `error` set, and no file it was writing is left
// behind.
ModernOutcome exportModern(const ModernExportRequest& request, RunDisplay& display);
