#pragma once

// A level-of-detail group of a package read into a scene for the renderer, with what could not
// be drawn as one line each.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render/RenderScene.h"
#include "util/WarningList.h"

namespace pak {

class PakReader;
struct PakHeader;

struct GroupScene {
    RenderScene scene;
    int objects = 0;  // objects read whole
    int64_t vertices = 0;
    int64_t faces = 0;  // polygons of the objects read, drawn or not
    // One line per object, kind of polygon fault (PolygonFaults) or texture that is not drawn
    // as stored ("object row 2 not drawn: ...", "texture HULL.PCX drawn untextured: ...").
    WarningList problems{std::numeric_limits<size_t>::max()};
};

// Reads group `groupNo` (0-based) of the package whose header is `header`, and every texture of
// its texture list. A failure to find the group's objects throws the PakError the export would
// give; a damaged object or texture is left out and named in `problems`, and the polygons go
// where model/PolygonPlacement puts them, as in the modern formats (a face whose texture is
// missing or cannot be decoded is drawn untextured).
GroupScene loadGroupScene(PakReader& pak, const PakHeader& header, int16_t groupNo);

}  // namespace pak
