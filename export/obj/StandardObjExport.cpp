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

}  // namespace

void exportStandardObj(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                       WarningList& warnings, RunDisplay& display) {
    const fs::path& folder = target.folder;
    const ExportMode mode = target.mode;
    const std::string mtlName = target.baseName + ".mtl";
    ModernMaterials materials;
    // A file not closed is discarded when it goes, so a failure leaves none behind.
    std::optional<StandardObjWriter> groupFile;
    if (mode == ExportMode::SingleFile) {
        groupFile.emplace(outcome.mainFile);
        groupFile->statement("mtllib", mtlName);
    }
    ObjectFileNames fileNames;
    uint64_t base = 0;  // vertices before this object's in its file
    for (size_t i = 0; i < source.objectCount(); ++i) {
        const OutputMesh& mesh = source.object(i, warnings);
        const std::string name = objectOutputName(source.lastMesh().nameField);
        std::optional<StandardObjWriter> objectFile;
        fs::path objectPath;
        StandardObjWriter* obj = groupFile ? &*groupFile : nullptr;
        if (mode == ExportMode::MultipleFiles) {
            objectPath = folder / fileNames.next(name, i + 1,
                                                 "_lod" + std::to_string(target.groupNo) + ".obj");
            objectFile.emplace(objectPath);
            objectFile->statement("mtllib", mtlName);
            obj = &*objectFile;
            base = 0;
        }
        const std::vector<size_t> slots = primitiveMaterials(mesh, materials);
        obj->statement("o", name.empty() ? "object" + std::to_string(i + 1) : name);
        for (const OutputPrimitive& primitive : mesh.primitives) {
            obj->vertices(primitive);
        }
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const OutputPrimitive& primitive = mesh.primitives[p];
            obj->statement("usemtl",
                           objMaterialName(latin1ToUtf8(materials.materials()[slots[p]].name)));
            for (size_t k = 0; k + 2 < primitive.indices.size(); k += 3) {
                obj->face(base + primitive.indices[k] + 1, base + primitive.indices[k + 1] + 1,
                          base + primitive.indices[k + 2] + 1);
            }
            base += primitive.positions.size();
        }
        outcome.triangles += mesh.triangles;
        if (objectFile) {
            objectFile->close();
            outcome.filesWritten.push_back(objectPath);
        }
    }
    if (groupFile) {
        groupFile->close();
        outcome.filesWritten.push_back(outcome.mainFile);
    }
    writeMaterialLibrary(source.pak(), materials, folder, folder / mtlName, outcome, warnings,
                         display);
}

}  // namespace pak
