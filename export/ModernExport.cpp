#include "export/ModernExport.h"

#include <algorithm>

#include "export/common/RunFrame.h"
#include "export/gltf/GltfExport.h"
#include "export/mesh/GroupSource.h"
#include "export/mesh/OutputNames.h"
#include "export/obj/StandardObjExport.h"
#include "util/FolderSafety.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"

namespace pak {

RunOutcome exportModern(const ModernExportRequest& request, RunDisplay& display) {
    return runExport(display, [&](RunOutcome& outcome, WarningList& warnings) {
        GroupSource source(request.package, request.header, request.groupNo, request.scale,
                           display);
        const std::string safeObjName = safeFileName(request.header.objName);
        outcome.modelFolder =
            request.shipsFolder /
            (request.modelFolderName.empty() ? safeObjName : safeFileName(request.modelFolderName));
        // A link in the model folder's place must stay inside the output folder.
        prepareFolderInside(outcome.modelFolder, request.shipsFolder);
        const std::string lod = "_lod" + std::to_string(request.groupNo);
        const std::string baseName = safeFileName(latin1ToUtf8(request.header.objName)) + lod;
        const char* extension = request.format == ExportFormat::Obj    ? ".obj"
                                : request.format == ExportFormat::Gltf ? ".gltf"
                                                                       : ".glb";
        outcome.mainFile = outcome.modelFolder / (baseName + extension);
        outcome.objects = static_cast<int>(source.objectCount());

        display.setProgressMax(ProgressBar::Bar1,
                               static_cast<float>(std::max<size_t>(source.objectCount(), 1)));
        display.setProgressMax(ProgressBar::Bar2, static_cast<float>(std::max<size_t>(
                                                      source.textures().entries().size(), 1)));

        switch (request.format) {
            case ExportFormat::Obj:
                exportStandardObj(source, outcome.modelFolder, baseName, request.mode,
                                  request.groupNo, outcome, warnings, display);
                break;
            case ExportFormat::Gltf:
                // The buffer's name needs no escaping in the URI that names it.
                exportGltf(source, outcome.modelFolder,
                           plainFileName(request.header.objName) + lod + ".bin", outcome, warnings,
                           display);
                break;
            case ExportFormat::Glb:
            case ExportFormat::Classic:
                exportGlb(source, outcome, warnings, display);
                break;
        }
        return "Wrote " + outcome.mainFile.string();
    });
}

}  // namespace pak
