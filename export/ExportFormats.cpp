/*
 * Keeps the four export formats in one fixed table and answers every lookup with a linear scan
 * over it, by enum value or by the --format word. exportFormats hands out the table itself, so its
 * row order is the order callers list the formats in.
 */
#include "export/ExportFormats.h"

#include <array>
#include <stdexcept>

#include "export/gltf/GltfExport.h"
#include "export/obj/StandardObjExport.h"

namespace pak {

namespace {

// Names must differ from row to row, because parseExportFormat returns the first row whose name
// matches. Only the classic row has a null writer.
const std::array<ExportFormatRow, 4> kFormats = {{
    {ExportFormat::Classic, "classic", ".obj", true, nullptr,
     "(default) what the viewer's Go writes: <model>_lod<N>.obj and .mtl with PCX textures; "
     "for tools made for the viewer"},
    {ExportFormat::Glb, "glb", ".glb", false, exportGlb,
     "one binary glTF 2.0 file <model>_lod<N>.glb with its PNG textures inside; the first "
     "choice for Blender, game engines, assimp and web viewers"},
    {ExportFormat::Gltf, "gltf", ".gltf", false, exportGltf,
     "glTF 2.0 as <model>_lod<N>.gltf + .bin and one PNG per texture; for tools and people "
     "that edit the JSON or the images"},
    {ExportFormat::Obj, "obj", ".obj", true, exportStandardObj,
     "a standard Wavefront OBJ + MTL with PNG textures, for tools that read OBJ only (Blender, "
     "assimp, tinyobjloader, MeshLab)"},
}};

}  // namespace

std::span<const ExportFormatRow> exportFormats() {
    return kFormats;
}

const ExportFormatRow& exportFormatRow(ExportFormat format) {
    for (const ExportFormatRow& row : kFormats) {
        if (row.format == format) {
            return row;
        }
    }
    // Reached only for an enum value that has no row here, so a new ExportFormat value without a
    // row makes every lookup of it throw.
    throw std::invalid_argument("an export format without a row");
}

std::optional<ExportFormat> parseExportFormat(std::string_view name) {
    for (const ExportFormatRow& row : kFormats) {
        // An exact, case-sensitive comparison: "GLB" or "glb " names no format and gives nullopt.
        if (row.name == name) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::string_view exportFormatName(ExportFormat format) {
    // Throws as exportFormatRow does for a format without a row.
    return exportFormatRow(format).name;
}

}  // namespace pak
