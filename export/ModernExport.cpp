/*
 * Exports one level-of-detail group of a package in a modern format inside the runExport frame. It
 * looks up the format's row and throws for a row without a writer. It then opens a GroupSource,
 * prepares the model folder inside the ships folder and fills the FormatTarget names. Next it sets
 * both progress bar maxima and hands everything to the format's writer. Finally it reports each
 * file written and returns text naming the main file.
 */
#include "export/ModernExport.h"

#include <algorithm>
#include <stdexcept>

#include "export/ExportFormats.h"
#include "export/common/RunFrame.h"
#include "export/mesh/GroupSource.h"
#include "export/mesh/OutputNames.h"
#include "util/FolderSafety.h"
#include "util/Latin1.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"

namespace pak {

RunOutcome exportModern(const ModernExportRequest& request, RunDisplay& display) {
    return runExport(display, [&](RunOutcome& outcome, WarningList& warnings) {
        const ExportFormatRow& format = exportFormatRow(request.format);
        // The throw comes before any folder is prepared or file opened, so a refused format leaves
        // nothing behind.
        if (!format.write) {
            throw std::invalid_argument("the " + std::string(format.name) +
                                        " export runs through doStuff, not exportModern");
        }
        GroupSource source(request.package, request.header, request.groupNo, request.scale,
                           display);
        outcome.modelFolder =
            modelFolderIn(request.shipsFolder, request.header.objName, request.modelFolderName);
        // A link in the model folder's place must stay inside the output folder.
        prepareFolderInside(outcome.modelFolder, request.shipsFolder);
        // For example, groupNo 2 gives "_lod2", so both base names end in "<model>_lod2".
        const std::string lod = "_lod" + std::to_string(request.groupNo);
        FormatTarget target;
        target.folder = outcome.modelFolder;
        target.baseName = safeFileName(latin1ToUtf8(request.header.objName)) + lod;
        target.plainBaseName = plainFileName(request.header.objName) + lod;
        target.mode = request.mode;
        target.groupNo = request.groupNo;
        outcome.mainFile = target.folder / (target.baseName + std::string(format.extension));
        outcome.objects = static_cast<int>(source.objectCount());

        // The maximum is at least 1, so an empty group or texture list still gives each bar a
        // maximum above zero.
        display.setProgressMax(ProgressBar::Bar1,
                               static_cast<float>(std::max<size_t>(source.objectCount(), 1)));
        display.setProgressMax(ProgressBar::Bar2, static_cast<float>(std::max<size_t>(
                                                      source.textures().entries().size(), 1)));
        format.write(source, target, outcome, warnings, display);
        for (const std::filesystem::path& file : outcome.filesWritten) {
            display.addDetail("Wrote " + file.string());
        }
        return "Wrote " + outcome.mainFile.string();
    });
}

}  // namespace pak
