#pragma once

#include <filesystem>
#include <string>

#include "export/ExportFormat.h"

// A group of a package exported for the packing tests: the model file written (.glb, or .gltf
// with its .bin and PNGs), into `folder`. `warnings` counts what the export left out.
std::filesystem::path exportForPacking(const std::filesystem::path& package,
                                       const std::filesystem::path& folder, ExportFormat format,
                                       int16_t groupNo = 0, double scale = 1.0,
                                       size_t* warnings = nullptr);
