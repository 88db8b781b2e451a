#pragma once

// A pack's plan as the user reads it: a line for each object and texture, the notes, and the
// same as JSON for a program.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/PackRun.h"

namespace pak {

// "kept HULL", "replaced WING_L: 12 of 40 positions moved (largest 3 units), uv unchanged,
// normals unchanged", "added DOME (node "Sphere"): 482 vertices, 960 triangles, texture
// DOME.PCX (new, 64 × 64, 256 colours)", "removed GUN", "texture HULL.PCX replaced: 1024 of
// 4096 pixels differ, palette kept"; a node met without its ".001", or not at all, gets an
// indented line of its own; then the notes. Names as UTF-8.
std::vector<std::string> planLines(const PackPlan& plan);

// The plan and the summary as one JSON object (tests/schemas/pack-plan.schema.json).
nlohmann::ordered_json planJson(const PackSummary& summary, bool dryRun);

}  // namespace pak
