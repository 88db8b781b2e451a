#include "export/gltf/GltfExport.h"

#include <bit>
#include <memory>
#include <optional>

#include "export/gltf/GlbContainer.h"
#include "export/gltf/GltfDocument.h"
#include "export/mesh/GroupSource.h"
#include "export/mesh/ModernMaterials.h"
#include "export/mesh/OutputNames.h"
#include "export/mesh/TexturePng.h"
#include "export/mesh/TexturePngFiles.h"
#include "util/Latin1.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/Version.h"

namespace pak {

static_assert(std::endian::native == std::endian::little,
              "glTF buffers are little-endian and are written from memory as they are");

namespace {

namespace fs = std::filesystem;

// Walks the group into a glTF document whose buffer goes to `sink`, with the PNGs in files
// beside it (`pngFiles`) or, without, in the buffer; counts into `outcome` and gives the JSON.
std::string buildGltf(GroupSource& source, BinarySink& sink, TexturePngFiles* pngFiles,
                      const std::string& bufferUri, RunOutcome& outcome, WarningList& problems,
                      RunDisplay& display) {
    GltfDocument document(sink);
    ModernMaterials materials;
    for (size_t i = 0; i < source.objectCount(); ++i) {
        const OutputMesh& mesh = source.object(i, problems);
        size_t known = materials.materials().size();
        std::vector<size_t> slots = primitiveMaterials(mesh, materials);
        for (size_t m = known; m < materials.materials().size(); ++m) {
            const ModernMaterial& material = materials.materials()[m];
            document.addMaterial(latin1ToUtf8(material.name), !material.texture);
        }
        document.addObject(objectOutputName(source.lastMesh().nameField), mesh, slots);
        outcome.triangles += mesh.triangles;
    }
    for (size_t m = 0; m < materials.materials().size(); ++m) {
        const ModernMaterial& material = materials.materials()[m];
        if (!material.texture) {
            continue;  // the plain material
        }
        display.setStatus("Texture " + latin1ToUtf8(material.name));
        display.advanceProgress(ProgressBar::Bar2);
        display.checkCancel();
        std::optional<std::string> png = texturePng(source.pak(), *material.texture, problems);
        if (!png) {
            continue;
        }
        std::string uri;
        if (pngFiles) {
            uri = pngFiles->write(material.texture->name, *png, problems);
        }
        document.setImage(m, latin1ToUtf8(material.texture->name), *png, uri);
        ++outcome.images;
    }
    return document.json(std::string("PAK Viewer pakexport ") + kVersionText, bufferUri);
}

// Writes into an OutputFile opened at the first byte, so that a buffer without bytes leaves no
// file; one not closed is discarded when the sink goes.
class LazyFileSink : public BinarySink {
  public:
    explicit LazyFileSink(fs::path path) : path_(std::move(path)) {}
    void write(std::string_view bytes) override {
        (file_ ? *file_ : file_.emplace(path_, OutputFile::Mode::Replace)).write(bytes);
    }
    // True when it had bytes, and wrote its file.
    bool close() {
        if (file_) {
            file_->close();
        }
        return file_.has_value();
    }

  private:
    fs::path path_;
    std::optional<OutputFile> file_;
};

}  // namespace

void exportGltf(GroupSource& source, const FormatTarget& target, RunOutcome& outcome,
                WarningList& warnings, RunDisplay& display) {
    // The buffer's name needs no escaping in the URI that names it.
    const std::string binName = target.plainBaseName + ".bin";
    LazyFileSink bin(target.folder / binName);
    TexturePngFiles pngFiles(target.folder);
    const std::string json = buildGltf(source, bin, &pngFiles, binName, outcome, warnings, display);
    outcome.filesWritten = pngFiles.filesWritten();
    if (bin.close()) {
        outcome.filesWritten.push_back(target.folder / binName);
    }
    OutputFile gltf(outcome.mainFile, OutputFile::Mode::Replace);
    gltf.write(json);
    gltf.close();
    outcome.filesWritten.push_back(outcome.mainFile);
}

// The JSON must come before the binary chunk, and is known only at the end: the buffer is set
// aside beside the GLB and copied in behind the JSON.
void exportGlb(GroupSource& source, const FormatTarget&, RunOutcome& outcome, WarningList& warnings,
               RunDisplay& display) {
    std::unique_ptr<OutputFile> aside = OutputFile::setAsideFor(outcome.mainFile);
    GlbChunkSink sink(*aside);
    writeGlbAround(outcome.mainFile,
                   buildGltf(source, sink, nullptr, {}, outcome, warnings, display), *aside);
    outcome.filesWritten.push_back(outcome.mainFile);
}

}  // namespace pak
