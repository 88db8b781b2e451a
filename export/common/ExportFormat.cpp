/*
 * Converts between ExportFormat values and their words by position in one name table, so the
 * table's order must follow the enum's.
 */
#include "export/common/ExportFormat.h"

#include <array>

namespace pak {

namespace {

// In the order of ExportFormat.
constexpr std::array<std::string_view, 4> kNames = {"classic", "obj", "gltf", "glb"};

}  // namespace

std::optional<ExportFormat> parseExportFormat(std::string_view word) {
    for (size_t format = 0; format < kNames.size(); ++format) {
        if (kNames[format] == word) {
            return static_cast<ExportFormat>(format);
        }
    }
    return std::nullopt;
}

std::string_view exportFormatName(ExportFormat format) {
    // at() throws std::out_of_range for a value beyond the table.
    return kNames.at(static_cast<size_t>(format));
}

}  // namespace pak
