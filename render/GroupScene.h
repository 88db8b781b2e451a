#pragma once

// A level-of-detail group of a package read into a scene for the renderer, with what could not
// be drawn as one line each.

#include <cstdint>
#include <string>
#include <vector>

#include "render/RenderScene.h"

class PakReader;
struct PakHeader;

struct GroupScene {
    RenderScene scene;
    int objects = 0;  // objects read whole
    int64_t vertices = 0;
    int64_t faces = 0;  // polygons of the objects read, drawn or not
    // One line per object, face group or texture that is not drawn as stored ("object 2: 3 of
    // 40 faces passed over: ...", "texture HULL.PCX drawn untextured: ...").
    std::vector<std::string> problems;
};

// Reads group `groupNo` (0-based) of the package whose header is `header`, and every texture of
// its texture list. A failure to find the group's objects throws the PakError the export would
// give; a damaged object, face or texture is left out (a face without its texture is drawn
// untextured) and named in `problems`.
GroupScene loadGroupScene(PakReader& pak, const PakHeader& header, int16_t groupNo);
