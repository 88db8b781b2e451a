#include "tests/support/PackCases.h"

#include <stdexcept>

#include "export/ModernExport.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "util/RecordingDisplay.h"

std::filesystem::path exportForPacking(const std::filesystem::path& package,
                                       const std::filesystem::path& folder, ExportFormat format,
                                       int16_t groupNo, double scale, size_t* warnings) {
    std::filesystem::create_directories(folder);
    PakReader reader(package);
    ModernExportRequest request;
    request.packagePath = package.string();
    request.header = readPakHeader(reader).header;
    request.groupNo = groupNo;
    request.format = format;
    request.scale = scale;
    request.shipsFolder = folder;
    RecordingDisplay display;
    const ModernOutcome outcome = exportModern(request, display);
    if (!outcome.finished) {
        throw std::runtime_error("export of " + package.string() + " failed: " + outcome.error);
    }
    if (warnings) {
        *warnings = outcome.warnings.size();
    }
    return outcome.mainFile;
}
