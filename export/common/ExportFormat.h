#pragma once

#include <optional>
#include <string_view>

namespace pak {

// What an export writes. Classic is the viewer's own OBJ + MTL + PCX; the others are for modern
// tools: a standard OBJ + MTL with PNG textures, glTF 2.0 as JSON + BIN + PNG files, or one
// self-contained binary glTF (GLB).
enum class ExportFormat { Classic, Obj, Gltf, Glb };

// "classic", "obj", "gltf" or "glb"; nullopt for any other word.
std::optional<ExportFormat> parseExportFormat(std::string_view word);
std::string_view exportFormatName(ExportFormat format);

}  // namespace pak
