#include "export/ModernExport.h"

#include <array>
#include <bit>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "export/GlbContainer.h"
#include "export/GltfDocument.h"
#include "export/ModernMaterials.h"
#include "export/OutputMesh.h"
#include "export/OutputNames.h"
#include "export/RunDisplay.h"
#include "export/StandardObjWriter.h"
#include "export/TexturePngFiles.h"
#include "export/TexturePngs.h"
#include "export/WarningList.h"
#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/FormatAhead.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"
#include "util/Version.h"

static_assert(std::endian::native == std::endian::little,
              "glTF buffers are little-endian and are written from memory as they are");

namespace {

namespace fs = std::filesystem;

std::string generatorName() {
    return std::string("PAK Viewer pakexport ") + kVersionText;
}

// What every format walks: the package, its texture list and the group's objects.
//
// The objects are read and built ahead, on a second thread (FormatAhead): while the caller
// writes object i, objects i + 1 and, while object i is small, i + 2 are read and built into the
// other slots. The status line, the progress and the warnings still come in object order, on
// the caller's thread.
class GroupSource {
  public:
    GroupSource(const ModernExportRequest& request, RunDisplay& display)
        : pak_(request.packagePath), display_(display), scale_(request.scale) {
        pak_.setStrict(true);
        if (pak_.length() < pak::kHeaderSize) {
            throw DamagedPackageError(request.packagePath + ": " +
                                      shortHeaderProblem(pak_.length()));
        }
        offsets_ = groupObjectOffsets(pak_, request.header, request.groupNo);
        textures_ = TextureList::read(pak_, request.header.textureListOffset);
    }

    // Only between walks over the objects, when no object is being read ahead.
    PakReader& pak() { return pak_; }
    const TextureList& textures() const { return textures_; }
    size_t objectCount() const { return offsets_.size(); }

    // Object `i` (0-based), read and built. The objects are asked for in order, from 0; the
    // result stays valid until the next call.
    const OutputMesh& object(size_t i, WarningList& problems) {
        display_.setStatus("Object " + std::to_string(i + 1) + " of " +
                           std::to_string(offsets_.size()));
        if (i == 0) {
            nextToRead_ = 0;  // a walk begins
        } else if (i != taken_) {
            throw std::logic_error("the objects of a group are walked in order");
        }
        readAheadTo(i + 1);
        Slot& slot = slots_[i % slots_.size()];
        ahead_.skipSection();  // object i is read and built, or its fault is thrown here
        taken_ = i + 1;
        // Slack for the caller, who may take longer over some objects than the reading does.
        if (bytesHeld(slot) <= kSmallObjectBytes) {
            readAheadTo(i + 2);
        }
        problems.append(slot.problems);
        current_ = &slot;
        display_.advanceProgress(ProgressBar::Bar1);
        display_.checkCancel();
        return slot.built;
    }
    const ObjectMesh& lastMesh() const { return current_->mesh; }
    // True when asking for the next object would not wait for it to be read and built.
    bool nextObjectReady() { return nextToRead_ == taken_ || ahead_.sectionReady(); }

  private:
    struct Slot {
        ObjectMesh mesh;
        OutputMesh built;
        WarningList problems;
    };

    // An object read two ahead takes the third slot only while the one being written holds at
    // most this much, so that at most two large objects are held at a time.
    static constexpr size_t kSmallObjectBytes = size_t{16} << 20;

    static size_t bytesHeld(const Slot& slot) {
        auto bytes = [](const auto& values) { return values.capacity() * sizeof(values[0]); };
        const ObjectMesh& mesh = slot.mesh;
        size_t total = bytes(mesh.vertices) + bytes(mesh.normals) + bytes(mesh.polygons);
        const OutputMeshRoom& room = slot.built.room;
        total += bytes(room.positions) + bytes(room.normals) + bytes(room.texCoords);
        for (const SharedCorners& shared : room.shared) {
            total += bytes(shared.last) + bytes(shared.made);
        }
        for (const OutputPrimitive& primitive : slot.built.primitives) {
            total += bytes(primitive.positions) + bytes(primitive.normals) +
                     bytes(primitive.texCoords) + bytes(primitive.indices);
        }
        return total;
    }

    // Hands the objects up to `last` (if there are so many) that are not yet handed over to the
    // second thread.
    void readAheadTo(size_t last) {
        for (; nextToRead_ <= last && nextToRead_ < offsets_.size(); ++nextToRead_) {
            readAhead(nextToRead_);
        }
    }

    void readAhead(size_t i) {
        Slot& slot = slots_[i % slots_.size()];
        ahead_.submit(
            [this, i, &slot](ChunkWriter& out) {
                slot.problems = WarningList();
                readObjectMesh(pak_, offsets_[i], "object row " + std::to_string(i + 1), slot.mesh);
                buildOutputMesh(slot.mesh, &textures_, scale_, slot.built, slot.problems);
                out.endSection();
            },
            // A small package is read on the caller's thread.
            static_cast<size_t>(pak_.length()));
    }

    PakReader pak_;
    RunDisplay& display_;
    double scale_;
    std::vector<int64_t> offsets_;
    TextureList textures_;
    std::array<Slot, 3> slots_;
    const Slot* current_ = &slots_[0];
    size_t nextToRead_ = 0;  // the first object not yet handed to the second thread
    size_t taken_ = 0;       // the object after the last one given out
    // Last, so that it stops before anything its jobs use goes.
    FormatAhead ahead_;
};

// The materials of one object's primitives.
std::vector<size_t> primitiveMaterials(const OutputMesh& mesh, ModernMaterials& materials) {
    std::vector<size_t> result;
    for (const OutputPrimitive& primitive : mesh.primitives) {
        result.push_back(materials.materialOf(primitive.texture));
    }
    return result;
}

// For each material, the texture that a walk over the materials encodes after its own: the next
// material's that has a texture and is not `kept`.
template <typename Kept>
std::vector<const TextureListEntry*> texturesToEncodeAfter(const ModernMaterials& materials,
                                                           const Kept& kept) {
    const std::vector<ModernMaterial>& list = materials.materials();
    std::vector<const TextureListEntry*> following(list.size(), nullptr);
    const TextureListEntry* next = nullptr;
    for (size_t m = list.size(); m-- > 0;) {
        following[m] = next;
        if (list[m].texture && !kept(m)) {
            next = list[m].texture;
        }
    }
    return following;
}

struct GltfBuild {
    std::string json;
    int64_t triangles = 0;
    int images = 0;
};

// Walks the group into a glTF document whose buffer goes to `sink`, with the PNGs in files
// beside it (`pngFiles`) or, without, in the buffer.
GltfBuild buildGltf(GroupSource& source, BinarySink& sink, TexturePngFiles* pngFiles,
                    const std::string& bufferUri, WarningList& problems, RunDisplay& display) {
    GltfDocument document(sink);
    ModernMaterials materials;
    TexturePngs encoder(source.pak());
    std::deque<const TextureListEntry*> toEncode;  // met in the walk, not encoded yet
    GltfBuild build;
    for (size_t i = 0; i < source.objectCount(); ++i) {
        const OutputMesh& mesh = source.object(i, problems);
        size_t known = materials.materials().size();
        std::vector<size_t> slots = primitiveMaterials(mesh, materials);
        for (size_t m = known; m < materials.materials().size(); ++m) {
            const ModernMaterial& material = materials.materials()[m];
            document.addMaterial(latin1ToUtf8(material.name), !material.texture);
            if (material.texture) {
                toEncode.push_back(material.texture);
            }
        }
        document.addObject(objectOutputName(source.lastMesh().nameField), mesh, slots);
        build.triangles += mesh.triangles;
        // The time this thread would wait for the next object goes to the textures.
        while (!toEncode.empty() && !source.nextObjectReady() &&
               encoder.encodeAhead(*toEncode.front())) {
            toEncode.pop_front();
        }
    }
    const std::vector<const TextureListEntry*> following = texturesToEncodeAfter(
        materials,
        [&](size_t m) { return encoder.encodedAhead(*materials.materials()[m].texture); });
    for (size_t m = 0; m < materials.materials().size(); ++m) {
        const ModernMaterial& material = materials.materials()[m];
        if (!material.texture) {
            continue;  // the plain material
        }
        display.setStatus("Texture " + latin1ToUtf8(material.name));
        display.advanceProgress(ProgressBar::Bar2);
        display.checkCancel();
        std::optional<std::string> png = encoder.png(*material.texture, following[m], problems);
        if (!png) {
            continue;
        }
        std::string uri;
        if (pngFiles) {
            uri = pngFiles->write(material.texture->name, *png, problems);
        }
        document.setImage(m, latin1ToUtf8(material.texture->name), *png, uri);
        ++build.images;
    }
    build.json = document.json(generatorName(), bufferUri);
    return build;
}

// Writes into an OutputFile, opened at the first byte.
class LazyFileSink : public BinarySink {
  public:
    explicit LazyFileSink(fs::path path) : path_(std::move(path)) {}
    void write(std::string_view bytes) override {
        if (!file_) {
            file_ = std::make_unique<OutputFile>(path_, OutputFile::Mode::Replace);
        }
        file_->write(bytes);
    }
    void close() {
        if (file_) {
            file_->close();
        }
    }
    void discard() {
        if (file_) {
            file_->discard();
        }
    }

  private:
    fs::path path_;
    std::unique_ptr<OutputFile> file_;
};

void exportGltf(GroupSource& source, const fs::path& folder, const std::string& binName,
                ModernOutcome& outcome, WarningList& warnings, RunDisplay& display) {
    LazyFileSink bin(folder / binName);
    try {
        TexturePngFiles pngFiles(folder);
        GltfBuild build = buildGltf(source, bin, &pngFiles, binName, warnings, display);
        bin.close();
        OutputFile gltf(outcome.mainFile, OutputFile::Mode::Replace);
        gltf.write(build.json);
        gltf.close();
        outcome.triangles = build.triangles;
        outcome.images = build.images;
    } catch (...) {
        bin.discard();
        throw;
    }
}

// The JSON must come before the binary chunk, and is known only at the end: the buffer is set
// aside beside the GLB and copied in behind the JSON.
void exportGlb(GroupSource& source, ModernOutcome& outcome, WarningList& warnings,
               RunDisplay& display) {
    std::unique_ptr<OutputFile> aside = OutputFile::setAsideFor(outcome.mainFile);
    GlbChunkSink sink(*aside);
    GltfBuild built = buildGltf(source, sink, nullptr, {}, warnings, display);
    writeGlbAround(outcome.mainFile, built.json, *aside);
    outcome.triangles = built.triangles;
    outcome.images = built.images;
}

void writeMaterialLibrary(GroupSource& source, const ModernMaterials& materials,
                          const fs::path& folder, const fs::path& path, ModernOutcome& outcome,
                          WarningList& warnings, RunDisplay& display) {
    std::string text;
    TexturePngs encoder(source.pak());
    TexturePngFiles pngFiles(folder);
    const std::vector<const TextureListEntry*> following =
        texturesToEncodeAfter(materials, [](size_t) { return false; });
    for (size_t m = 0; m < materials.materials().size(); ++m) {
        const ModernMaterial& material = materials.materials()[m];
        if (!material.texture) {
            text += "newmtl " + std::string(kUntexturedMaterial) + "\nKd 0.8 0.8 0.8\nillum 1\n";
            continue;
        }
        display.setStatus("Texture " + latin1ToUtf8(material.name));
        display.advanceProgress(ProgressBar::Bar2);
        display.checkCancel();
        text += "newmtl " + objMaterialName(latin1ToUtf8(material.name)) +
                "\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\n";
        if (std::optional<std::string> png =
                encoder.png(*material.texture, following[m], warnings)) {
            text += "map_Kd " + pngFiles.write(material.texture->name, *png, warnings) + "\n";
            ++outcome.images;
        }
    }
    OutputFile mtl(path, OutputFile::Mode::Replace);
    mtl.write(text);
    mtl.close();
}

// A file name for each object of a multiple-file export: its name, made unique in the run.
class ObjectFileNames {
  public:
    std::string next(const std::string& objectName, size_t objectNo, const std::string& suffix) {
        std::string stem = safeFileName(objectName);
        if (stem.empty()) {
            stem = "object" + std::to_string(objectNo);
        }
        std::string name = stem + suffix;
        for (int n = 2; !used_.insert(name).second; ++n) {
            name = stem + "-" + std::to_string(n) + suffix;
        }
        return name;
    }

  private:
    std::set<std::string> used_;
};

void exportObj(GroupSource& source, const fs::path& folder, const std::string& baseName,
               ExportMode mode, int16_t groupNo, ModernOutcome& outcome, WarningList& warnings,
               RunDisplay& display) {
    const std::string mtlName = baseName + ".mtl";
    ModernMaterials materials;
    std::optional<StandardObjWriter> groupFile;
    std::optional<StandardObjWriter> objectFile;
    try {
        if (mode == ExportMode::SingleFile) {
            groupFile.emplace(outcome.mainFile);
            groupFile->materialLibrary(mtlName);
        }
        ObjectFileNames fileNames;
        uint64_t base = 0;  // vertices before this object's in its file
        for (size_t i = 0; i < source.objectCount(); ++i) {
            const OutputMesh& mesh = source.object(i, warnings);
            const std::string name = objectOutputName(source.lastMesh().nameField);
            StandardObjWriter* obj = groupFile ? &*groupFile : nullptr;
            if (mode == ExportMode::MultipleFiles) {
                objectFile.emplace(
                    folder /
                    fileNames.next(name, i + 1, "_lod" + std::to_string(groupNo) + ".obj"));
                objectFile->materialLibrary(mtlName);
                obj = &*objectFile;
                base = 0;
            }
            obj->object(name.empty() ? "object" + std::to_string(i + 1) : name);
            std::vector<size_t> slots = primitiveMaterials(mesh, materials);
            for (const OutputPrimitive& primitive : mesh.primitives) {
                for (const FrameVector& position : primitive.positions) {
                    obj->vertex(position);
                }
                for (const FrameTexCoord& texCoord : primitive.texCoords) {
                    obj->texCoord(texCoord);
                }
                for (const FrameVector& normal : primitive.normals) {
                    obj->normal(normal);
                }
            }
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                const OutputPrimitive& primitive = mesh.primitives[p];
                obj->useMaterial(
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
                objectFile.reset();
            }
        }
        if (groupFile) {
            groupFile->close();
        }
        writeMaterialLibrary(source, materials, folder, folder / mtlName, outcome, warnings,
                             display);
    } catch (...) {
        if (groupFile) {
            groupFile->discard();
        }
        if (objectFile) {
            objectFile->discard();
        }
        throw;
    }
}

void runExport(const ModernExportRequest& request, RunDisplay& display, ModernOutcome& outcome,
               WarningList& warnings) {
    GroupSource source(request, display);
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
            exportObj(source, outcome.modelFolder, baseName, request.mode, request.groupNo, outcome,
                      warnings, display);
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
}

}  // namespace

ModernOutcome exportModern(const ModernExportRequest& request, RunDisplay& display) {
    display.setProgressVisible(ProgressBar::Bar1, true);
    display.setProgressVisible(ProgressBar::Bar2, true);

    ModernOutcome outcome;
    WarningList warnings;
    std::string status;
    try {
        runExport(request, display, outcome, warnings);
        outcome.finished = true;
        status = "Wrote " + outcome.mainFile.string();
    } catch (const RunCancelled&) {
        outcome.cancelled = true;
        status = "Export cancelled";
    } catch (const PakError& error) {
        outcome.error = error.what();
        status = "Export failed";
    } catch (const std::exception& error) {
        outcome.error = std::string("The export stopped: ") + error.what();
        status = "Export failed";
    }
    outcome.warnings = warnings.lines();
    for (const std::string& warning : outcome.warnings) {
        display.addSummary("Warning: ", warning);
    }

    showRunEnded(display, status);
    return outcome;
}
