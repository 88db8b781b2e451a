#pragma once

#include <string>

#include "export/classic/TexCoordPair.h"
#include "export/classic/TextureNameTable.h"
#include "model/ObjectTable.h"
#include "model/PakLayout.h"

// What the viewer keeps from one command to the next: the header and path of the package
// opened last, the object table of the last export, and the geometry writer's texture names
// and texture coordinate pair, which carry over from run to run.
struct ViewerState {
    PakHeader header;
    std::string packagePath;
    ObjectTable objectTable;
    TextureNameTable textureNames;
    TexCoordPair texCoord;
};
