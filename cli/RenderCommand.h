#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// `pakexport render PACKAGE... [--group N] [--size WxH] [--out FILE.png]`.
struct RenderOptions {
    std::vector<std::string> packages;
    int16_t groupNo = 0;
    int width = 512;
    int height = 512;
    // Only with one package; otherwise each picture is <package stem>_lod<N>.png in the
    // current folder.
    std::optional<std::filesystem::path> outFile;
};

// The options from the words after "render"; nullopt with `problem` set on a wrong call.
std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args,
                                                std::string& problem);

// Renders each package's group, as the preview's start view shows it, into a PNG. A package
// that cannot be read fails on its own; objects, faces or textures that cannot be drawn are
// named on `err`, and the picture is written without them but counts as failed. Returns 0 when
// every picture was written whole, 2 when a package lacks the chosen group, otherwise 1 when
// any failed.
int renderPackages(const RenderOptions& options, std::ostream& out, std::ostream& err);
