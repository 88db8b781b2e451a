#pragma once

#include <filesystem>

class ViewerDisplay;
class OutputFile;
class PakReader;
struct PakHeader;

struct TextureCounts {
    int written = 0;     // PCX files created
    int passedOver = 0;  // textures whose file was already there, or that have no name
};

// Walks the package's texture list: writes one material block per texture into `mtl` and each
// texture whose file is not yet in `modelFolder` as a PCX file there. An existing file is never
// replaced. A texture name becomes a file name inside `modelFolder` only (see safeFileName).
// Stops with a PakError naming the texture when its size does not fit 16 bits, when its entry
// runs past the end of the package or when its file cannot be written; a PCX file that could
// not be written whole is removed.
TextureCounts getTextures(PakReader& pak, const PakHeader& header,
                          const std::filesystem::path& modelFolder, OutputFile& mtl,
                          ViewerDisplay& display);
