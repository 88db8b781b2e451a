#pragma once

// The table of export formats: what pakexport's --format takes, its help and man page list, and
// which writer exportModern runs. A format is a folder beside export/gltf and export/obj and a
// row here.

#include <optional>
#include <span>
#include <string_view>

#include "export/common/ExportFormat.h"
#include "export/common/RunOutcome.h"

namespace pak {

class GroupSource;
class RunDisplay;

// Writes the group into `target`, object by object from `source`.
using FormatWriter = void (*)(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                              WarningList& warnings, RunDisplay& display);

struct ExportFormatRow {
    ExportFormat format;
    std::string_view name;       // the word of --format
    std::string_view extension;  // of the main file
    bool multipleFiles;          // --multiple applies: one file per object
    // The modern formats' writer, which --scale applies to; none for the classic export, which
    // runs through doStuff.
    FormatWriter write;
    // What it is for, in one line: the help fills it into its column, the man page into its
    // paragraph.
    std::string_view description;
};

// In the order the help lists them.
std::span<const ExportFormatRow> exportFormats();
const ExportFormatRow& exportFormatRow(ExportFormat format);
// The row named `name`; nullopt for a word that names no format.
std::optional<ExportFormat> parseExportFormat(std::string_view name);
std::string_view exportFormatName(ExportFormat format);

}  // namespace pak
