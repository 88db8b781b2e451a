#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/WarningList.h"

namespace pak {

// The status line at the end of a finished classic export.
inline constexpr std::string_view kFinishedStatus = "Finished!";

// What an export did, in whatever format; a count that the format does not make stays 0.
struct RunOutcome {
    bool finished = false;
    bool cancelled = false;
    // The group could write more than the limit and the display's question was answered No;
    // `error` says how much. Nothing was written.
    bool outputRefused = false;
    int64_t outputBound = 0;  // the most bytes the group could write, once it was checked
    std::string error;        // what stopped the run, as shown to the user
    std::string errorFile;    // the file `error` begins with, when it begins with one
    // What was left out and went on: polygons that cannot be indexed, textures that cannot be
    // decoded, a PNG written beside one of the same name.
    std::vector<Warning> warnings;
    int objects = 0;
    // The classic export's counts.
    int64_t vertices = 0;
    int64_t faces = 0;
    int texturesWritten = 0;
    int texturesPassedOver = 0;
    // The modern formats' counts.
    int64_t triangles = 0;
    int images = 0;
    std::filesystem::path modelFolder;
    std::filesystem::path mainFile;  // the .obj, .gltf or .glb written (modern formats)
    // Every file the modern formats wrote, in the order they were written; a PNG kept as it was
    // is not among them.
    std::vector<std::filesystem::path> filesWritten;
};

}  // namespace pak
