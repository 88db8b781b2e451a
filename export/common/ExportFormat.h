#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/common/ExportMode.h"

namespace pak {

// What an export writes. Classic is the viewer's own OBJ + MTL + PCX; the others are for modern
// tools: a standard OBJ + MTL with PNG textures, glTF 2.0 as JSON + BIN + PNG files, or one
// self-contained binary glTF (GLB). Each has a row in the table of formats (export/ExportFormats).
enum class ExportFormat { Classic, Obj, Gltf, Glb };

// Where a modern format writes the group: the model folder and the names of its files. The main
// file is the outcome's `mainFile`.
struct FormatTarget {
    std::filesystem::path folder;
    // "<model>_lod<N>", fit for a file name, in UTF-8.
    std::string baseName;
    // The same made plain (plainFileName), for a file that another file names.
    std::string plainBaseName;
    // Multiple files: one file per object.
    ExportMode mode = ExportMode::SingleFile;
    int16_t groupNo = 0;
};

}  // namespace pak
