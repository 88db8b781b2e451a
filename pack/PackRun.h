#pragma once

// Packing an edited model back into a package: the original with one level-of-detail group
// made of the model's objects, written as a new package. The original is never changed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pack/ModelScene.h"
#include "pack/PackPlan.h"
#include "util/Errors.h"
#include "util/RunDisplay.h"

namespace pak {

struct PackOptions {
    std::filesystem::path model;     // .glb or .gltf
    std::filesystem::path original;  // the package the model was exported from
    // None: the group the model meets best (pack/GroupChoice.h).
    std::optional<int16_t> groupNo;
    // The --scale the model was exported with. None: 1, unless the model is plainly another
    // size than the package (pack/PackPlan.h).
    std::optional<double> scale;
    // None: <model name>-packed.pak beside the model, never over an existing file. A named file
    // is replaced, unless it is the original.
    std::optional<std::filesystem::path> out;
    // Everything is planned, laid out and checked as for the real run, and nothing is written.
    bool dryRun = false;
    // A repainted texture keeps its palette (the nearest colours) also where the new colours
    // are not in it.
    bool keepPalette = false;
    // Where the run shows the progress of coding its textures and is asked whether to stop;
    // none: only a cancellation request (util/Cancellation.h) stops it.
    RunDisplay* display = nullptr;
};

// What packing did to the original's textures.
struct TextureChanges {
    int kept = 0;
    int replaced = 0;
    int added = 0;
};

struct PackSummary {
    int kept = 0;
    int replaced = 0;
    int added = 0;
    int removed = 0;
    TextureChanges textures;
    std::filesystem::path written;  // also for a dry run: where it would be written
    // What was planned, without the bytes of its records and textures.
    PackPlan plan;

    // "objects 4 kept, 1 replaced, 1 added, 0 removed; textures 2 kept, 1 replaced, 1 added
    // -> ship-packed.pak", with "; HULL.PCX grows from 64 × 64 to 4096 × 4096" before the
    // arrow for each texture that grows.
    std::string line() const;
};

// Where the new package goes without --out: "<model name>-packed.pak" beside the model.
std::filesystem::path defaultPackedPath(const std::filesystem::path& model);

// Packs `options.model` into a copy of `options.original` and writes it whole through
// OutputFile (not for a dry run). Anything the format cannot hold, a model that cannot be read, or
// a package that cannot be rewritten throws a PakError before anything is written.
PackSummary packModel(const PackOptions& options);

// The bytes of the package `original`, read whole: a file error when it cannot be opened, a
// damaged-package error when it shrinks while it is read.
std::string readOriginal(const std::filesystem::path& original);

// The new package's bytes for the model read as `scene` (pack/ModelReading.h) and the original
// `options.original` read as `originalBytes`, without writing them: packModel's work, which the
// fuzzer does in memory.
std::string packedBytes(const std::filesystem::path& modelName, ModelScene scene,
                        const PackOptions& options, std::string_view originalBytes,
                        PackSummary& summary);

}  // namespace pak
