#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/WarningList.h"

// Writes a texture's PNG beside a model as "<texture name>.png" (the name in UTF-8, made safe as
// one file name) and gives the file name used. A file of that name with the same bytes is kept
// as it is. A file of that name with other bytes (another texture of the same name, or an older
// export) is never replaced: the PNG goes to "<name>-2.png" (or -3, ...) instead, with one line
// in `problems` naming both files. Nothing is ever written through a symbolic link.
std::string writeTexturePngFile(const std::filesystem::path& folder, std::string_view textureName,
                                std::string_view png, WarningList& problems);
