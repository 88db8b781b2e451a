#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/SoftwareRenderer.h"

namespace pak {

// `pakexport render PACKAGE... [--group N] [--size WxH] [--background transparent|#RRGGBB]
// [--out FILE.png|DIR]`.
struct RenderOptions {
    std::vector<std::string> packages;
    int16_t groupNo = 0;
    int width = 512;
    int height = 512;
    // Red, green, blue and alpha of what the model does not cover.
    std::array<uint8_t, 4> background = RenderSettings{}.background;
    // The picture of the one package (--out FILE.png)...
    std::optional<std::filesystem::path> outFile;
    // ...or the folder of each package's <package stem>_lod<N>.png (--out DIR, an existing
    // folder or a name ending in "/"; by default the current folder).
    std::filesystem::path outFolder;
};

// "transparent" or "#RRGGBB" (hex digits of either case) as a background; nullopt otherwise.
std::optional<std::array<uint8_t, 4>> parseBackground(std::string_view text);

// The options from the words after "render"; nullopt with `problem` set on a wrong call.
std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args,
                                                std::string& problem);

// Renders each package's group, as the preview's start view shows it, into a PNG. A package
// that cannot be read fails on its own; objects, faces or textures that cannot be drawn are
// named on `err`, and the picture is written without them but counts as failed. Returns 0 when
// every picture was written whole, 2 when a package lacks the chosen group, otherwise 1 when
// any failed. Missing folders of the pictures are made, and removed again when a failure leaves
// them empty.
int renderPackages(const RenderOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
