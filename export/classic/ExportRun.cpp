#include "export/classic/ExportRun.h"

#include <cstdio>
#include <optional>
#include <system_error>

#include "export/classic/GeometryWriter.h"
#include "export/classic/GroupCheck.h"
#include "export/classic/TextureExtraction.h"
#include "export/common/RunFrame.h"
#include "model/ObjectMesh.h"
#include "model/ObjectTableLoading.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"
#include "util/WorkAhead.h"

namespace pak {

namespace {

// The package whose geometry bar gets a fixed maximum.
constexpr std::string_view kFixedMaxPackage = "vorndock.pak";
constexpr float kFixedGeometryMax = 5000;
// Below this many vertices and polygons an object is formatted faster than a thread starts.
constexpr size_t kObjectWorthAThread = 2000;

// "45.8 GiB (49183012345 bytes)".
std::string sizeText(int64_t bytes) {
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0) {
        return std::to_string(bytes) + " bytes";
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f %s", value, units[unit]);
    return std::string(shown) + " (" + std::to_string(bytes) + " bytes)";
}

// Lets the run go on when it stays within the limit or the display says Yes.
void guardOutputSize(int64_t bound, int64_t maxOutputBytes, const std::string& packagePath,
                     int16_t groupNo, RunDisplay& display) {
    if (bound <= maxOutputBytes) {
        return;
    }
    const std::string size = "up to " + sizeText(bound);
    const std::string limit = sizeText(maxOutputBytes);
    const std::string question = "Group " + std::to_string(groupNo) + " of " + packagePath +
                                 " may write " + size + ", more than the limit of " + limit +
                                 ". Its counts may be damaged.\nExport it all the same?";
    if (!display.askYesNo(question, kAppTitle)) {
        throw PakError(ErrorKind::OutputRefused, FaultPlace{packagePath, "", {}},
                       "group " + std::to_string(groupNo) + " may write " + size +
                           ", more than the limit of " + limit);
    }
}

// Sets both progress maxima and gives the progress sum: all vertices and polygons of the table.
int64_t setProgressMaxima(const GroupObjects& table, const PakHeader& header,
                          const std::string& packagePath, RunDisplay& display) {
    display.setProgressMax(ProgressBar::Bar2,
                           static_cast<float>(table.rowCount() + header.noOfTextures));
    int64_t progressSum = 0;
    for (const GroupObject& row : table.rows()) {
        progressSum += int64_t{row.value(pak::kNoOfVerts)} + row.value(pak::kNoOfPolys);
    }
    int64_t lastTextures =
        table.rowCount() > 0 ? table.row(table.rowCount()).value(pak::kNoOfObjTextures) : 0;
    float geometryMax = fileNameOf(packagePath) == kFixedMaxPackage
                            ? kFixedGeometryMax
                            : static_cast<float>(progressSum + lastTextures);
    display.setProgressMax(ProgressBar::Bar1, geometryMax);
    return progressSum;
}

}  // namespace

// The run itself: opens the package, loads the chosen group's object table, creates the model
// folder and the group's OBJ (single-file mode) and MTL files, extracts the textures and writes
// every object. Every file it opens is owned here, so any way out of it closes them.
RunOutcome doStuff(const PackageSource& package, const PakHeader& header,
                   ExportCarryOver& carryOver, int16_t groupNo, ExportMode mode,
                   const std::filesystem::path& shipsFolder, RunDisplay& display,
                   int64_t maxOutputBytes, const std::string& modelFolderName,
                   const ObjectsChanged& objectsChanged) {
    return runExport(display, [&](RunOutcome& outcome, WarningList&) {
        GroupObjects objectTable;
        if (objectsChanged) {
            objectsChanged(objectTable, 0);
        }
        PakReader pak = openPackage(package);
        pak.setStrict(true);
        if (pak.length() < pak::kHeaderSize) {
            // The header inspection reads such a header with zeros for its missing bytes.
            throw damaged(FaultPlace{package.path, "", {}}, shortHeaderProblem(pak.length()));
        }
        display.addInfo("Selected group is: " + std::to_string(groupNo));

        ObjectTableLoader loader(pak, header, objectTable, &display, objectsChanged);
        loader.scanObjectLists(groupNo);
        loader.loadObjectHeaders();
        // A damaged package stops here, before any file of the model folder is touched.
        outcome.outputBound = checkGroupBeforeWriting(pak, header, objectTable);
        guardOutputSize(outcome.outputBound, maxOutputBytes, package.path, groupNo, display);

        const std::filesystem::path modelFolder =
            modelFolderIn(shipsFolder, header.objName, modelFolderName);
        outcome.modelFolder = modelFolder;
        prepareFolderInside(modelFolder, shipsFolder);

        std::string baseName = safeFileName(header.objName) + "_lod" + std::to_string(groupNo);
        std::string materialLibrary = baseName + ".mtl";
        std::filesystem::path objPath = modelFolder / (baseName + ".obj");
        std::filesystem::path mtlPath = modelFolder / materialLibrary;
        display.addSummary("Opening ", objPath.string());
        display.addSummary("Opening ", mtlPath.string());

        // Each file takes its name only when it is whole; one left unclosed by a failure or a
        // cancellation is removed, and the file of that name from an earlier run stays.
        std::optional<OutputFile> groupFile;
        if (mode == ExportMode::SingleFile) {
            writeObjFileHead(groupFile.emplace(objPath, OutputFile::Mode::Replace),
                             materialLibrary);
        }
        OutputFile mtl(mtlPath, OutputFile::Mode::Replace);

        display.addSummary("Max Progress bar: ",
                           setProgressMaxima(objectTable, header, package.path, display));

        TextureCounts textures = getTextures(pak, header, modelFolder, mtl, display);

        const GeometryTarget target{mode, groupFile ? &*groupFile : nullptr, modelFolder,
                                    materialLibrary, groupNo};
        GeometryWriter writer(objectTable, carryOver.textureNames, carryOver.texCoord, display,
                              target);
        // Objects are read ahead and formatted on other threads, up to three at a time, while one
        // is written. A damaged object ends the run when it is written: nothing after it is read.
        WorkAhead<ObjectWork> formatting;
        std::vector<ObjectWork> spare;  // written, their room kept for the next ones
        int rowsRead = 0;
        bool damagedObjectRead = false;
        for (int k = 1; k <= objectTable.rowCount(); ++k) {
            while (formatting.hasRoom() && rowsRead < objectTable.rowCount() &&
                   !damagedObjectRead) {
                ObjectWork work;
                if (!spare.empty()) {
                    work = std::move(spare.back());
                    spare.pop_back();
                }
                readObjectRow(pak, objectTable, ++rowsRead, work.mesh);
                damagedObjectRead = !work.mesh.complete();
                writer.prepareObject(rowsRead, work);
                const bool worthAThread =
                    work.mesh.vertices.size() + work.mesh.polygons.size() >= kObjectWorthAThread;
                formatting.add(
                    [work = std::move(work)]() mutable {
                        formatObject(work);
                        return std::move(work);
                    },
                    worthAThread);
            }
            spare.push_back(formatting.next());
            writer.writeFormatted(k, spare.back());
        }
        display.addSummary("Calc MaxProgBar: ", writer.runningCount());

        if (groupFile) {
            groupFile->close();
        }
        mtl.close();

        outcome.objects = objectTable.rowCount();
        outcome.vertices = writer.verticesWritten();
        outcome.faces = writer.facesWritten();
        outcome.texturesWritten = textures.written;
        outcome.texturesPassedOver = textures.passedOver;
        return std::string(kFinishedStatus);
    });
}

}  // namespace pak
