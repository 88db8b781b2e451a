#include "export/common/ExportFormat.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ExportFormat, std::string_view>, 4> kNames = {{
    {ExportFormat::Classic, "classic"},
    {ExportFormat::Obj, "obj"},
    {ExportFormat::Gltf, "gltf"},
    {ExportFormat::Glb, "glb"},
}};

}  // namespace

std::optional<ExportFormat> parseExportFormat(std::string_view word) {
    for (const auto& [format, name] : kNames) {
        if (name == word) {
            return format;
        }
    }
    return std::nullopt;
}

std::string_view exportFormatName(ExportFormat format) {
    for (const auto& [known, name] : kNames) {
        if (known == format) {
            return name;
        }
    }
    return "classic";
}
