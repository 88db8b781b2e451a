#include "export/obj/StandardObjExport.h"

#include <optional>
#include <set>

#include "export/common/MtlWriter.h"
#include "export/mesh/GroupSource.h"
#include "export/mesh/ModernMaterials.h"
#include "export/mesh/OutputNames.h"
#include "export/mesh/TexturePng.h"
#include "export/mesh/TexturePngFiles.h"
#include "export/obj/StandardObjWriter.h"
#include "util/FreeName.h"
#include "util/Latin1.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"
#include "util/WorkAhead.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// A file name for each object of a multiple-file export: its name, made unique in the run.
class ObjectFileNames {
  public:
    std::string next(const std::string& objectName, size_t objectNo, const std::string& suffix) {
        std::string stem = safeFileName(objectName);
        if (stem.empty()) {
            stem = "object" + std::to_string(objectNo);
        }
        std::string name = firstFreeName(
            stem, [&](const std::string& candidate) { return used_.contains(candidate); }, suffix);
        used_.insert(name);
        return name;
    }

  private:
    std::set<std::string> used_;
};

// The material library, with the PNGs of its textures beside it.
void writeMaterialLibrary(PakReader& pak, const ModernMaterials& materials, const fs::path& folder,
                          const fs::path& path, RunOutcome& outcome, WarningList& warnings,
                          RunDisplay& display) {
    OutputFile file(path, OutputFile::Mode::Replace);
    MtlWriter mtl(file);
    TexturePngFiles pngFiles(folder);
    for (size_t m = 0; m < materials.materials().size(); ++m) {
        const ModernMaterial& material = materials.materials()[m];
        if (!material.texture) {
            mtl.writePlainMaterial(kUntexturedMaterial);
            continue;
        }
        display.setStatus("Texture " + latin1ToUtf8(material.name));
        display.advanceProgress(ProgressBar::Bar2);
        display.checkCancel();
        std::string image;
        if (std::optional<std::string> png = texturePng(pak, *material.texture, warnings)) {
            image = pngFiles.write(material.texture->name, *png, warnings);
            ++outcome.images;
        }
        mtl.writeStandardMaterial(objMaterialName(latin1ToUtf8(material.name)), image);
    }
    file.close();
    outcome.filesWritten.push_back(path);
    outcome.filesWritten.insert(outcome.filesWritten.end(), pngFiles.filesWritten().begin(),
                                pngFiles.filesWritten().end());
}

// One object on its way to the file: built, with the material of each primitive and the
// vertices of its file before its own, then formatted. A run passes a few of them round, so that
// their room is made once.
struct ObjObjectWork {
    size_t objectNo = 0;  // from 1
    std::string name;
    OutputMesh mesh;
    std::vector<std::string> materialNames;
    uint64_t base = 0;
    TextBuffer lines;
};

// Formats the lines of `work`; touches nothing else, so that objects can be formatted on other
// threads.
void formatObjObject(ObjObjectWork& work) {
    work.lines.clear();
    StandardObjWriter obj(work.lines);
    obj.statement("o", work.name.empty() ? "object" + std::to_string(work.objectNo) : work.name);
    for (const OutputPrimitive& primitive : work.mesh.primitives) {
        obj.vertices(primitive);
    }
    uint64_t base = work.base;
    for (size_t p = 0; p < work.mesh.primitives.size(); ++p) {
        const OutputPrimitive& primitive = work.mesh.primitives[p];
        obj.statement("usemtl", work.materialNames[p]);
        for (size_t k = 0; k + 2 < primitive.indices.size(); k += 3) {
            obj.face(base + primitive.indices[k] + 1, base + primitive.indices[k + 1] + 1,
                     base + primitive.indices[k + 2] + 1);
        }
        base += primitive.positions.size();
    }
}

}  // namespace

void exportStandardObj(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                       WarningList& warnings, RunDisplay& display) {
    const fs::path& folder = target.folder;
    const ExportMode mode = target.mode;
    const std::string mtlLine = "mtllib " + target.baseName + ".mtl\n";
    ModernMaterials materials;
    // A file not closed is discarded when it goes, so a failure leaves none behind.
    std::optional<OutputFile> groupFile;
    if (mode == ExportMode::SingleFile) {
        groupFile.emplace(outcome.mainFile, OutputFile::Mode::Replace);
        groupFile->write(mtlLine);
    }
    // Objects are read and built ahead and formatted on other threads, up to three at a time,
    // while one is written.
    WorkAhead<ObjObjectWork> formatting;
    std::vector<ObjObjectWork> spare;  // written, their room kept for the next ones
    size_t built = 0;
    uint64_t base = 0;  // the vertices of the group file before the next object's
    ObjectFileNames fileNames;
    for (size_t i = 0; i < source.objectCount(); ++i) {
        while (formatting.hasRoom() && built < source.objectCount()) {
            ObjObjectWork work;
            if (!spare.empty()) {
                work = std::move(spare.back());
                spare.pop_back();
            }
            work.objectNo = ++built;
            work.mesh = source.object(built - 1, warnings);
            work.name = objectOutputName(source.lastMesh().nameField);
            work.materialNames.clear();
            for (size_t slot : primitiveMaterials(work.mesh, materials)) {
                work.materialNames.push_back(
                    objMaterialName(latin1ToUtf8(materials.materials()[slot].name)));
            }
            work.base = base;
            for (const OutputPrimitive& primitive : work.mesh.primitives) {
                base += mode == ExportMode::SingleFile ? primitive.positions.size() : 0;
            }
            // Below this many triangles an object is formatted faster than a thread starts.
            const bool worthAThread = work.mesh.triangles >= 1000;
            formatting.add(
                [work = std::move(work)]() mutable {
                    formatObjObject(work);
                    return std::move(work);
                },
                worthAThread);
        }
        const ObjObjectWork& work = spare.emplace_back(formatting.next());
        if (groupFile) {
            groupFile->write(work.lines.text());
        } else {
            const fs::path objectPath =
                folder / fileNames.next(work.name, work.objectNo,
                                        "_lod" + std::to_string(target.groupNo) + ".obj");
            OutputFile objectFile(objectPath, OutputFile::Mode::Replace);
            objectFile.write(mtlLine);
            objectFile.write(work.lines.text());
            objectFile.close();
            outcome.filesWritten.push_back(objectPath);
        }
        outcome.triangles += work.mesh.triangles;
    }
    if (groupFile) {
        groupFile->close();
        outcome.filesWritten.push_back(outcome.mainFile);
    }
    writeMaterialLibrary(source.pak(), materials, folder, folder / (target.baseName + ".mtl"),
                         outcome, warnings, display);
}

}  // namespace pak
