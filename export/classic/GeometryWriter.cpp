/*
 * Turns each object row's read mesh into OBJ group text and pane lines, in three steps that
 * writeObject chains. prepareObject, called in row order, stores the row's texture names and hands
 * the object the running vertex and normal bases and the texture coordinate pair. formatObject
 * builds the vertex, normal and face lines from that snapshot alone. writeFormatted, again in row
 * order, shows the details and writes the lines to the group file or to a new object file. A mesh
 * read only up to a fault is written block by block up to the block it never finished, where its
 * fault is rethrown, and writeFormatted then refuses every later object.
 */
#include "export/classic/GeometryWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "export/classic/ObjectLines.h"
#include "export/classic/TextureNameTable.h"
#include "export/common/NumberText.h"
#include "export/common/ObjLines.h"
#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakLayout.h"
#include "util/FreeName.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"
#include "util/SafeName.h"

namespace pak {

namespace {

// Throws the fault of a mesh read up to `part`: the point where the part would have been read.
void throwFaultAt(const ObjectMesh& mesh, ObjectMesh::Part part) {
    // readUpTo names the part the read stopped at, so only the check for that part rethrows;
    // checks for earlier parts pass, and later ones are not reached.
    if (mesh.readUpTo == part) {
        mesh.rethrowFault();
    }
}

// True when the read finished `part` and moved on, so that part's data is whole and can be
// formatted.
bool readPast(const ObjectMesh& mesh, ObjectMesh::Part part) {
    return mesh.readUpTo > part;
}

}  // namespace

GeometryWriter::GeometryWriter(const GroupObjects& table, TextureNameTable& textureNames,
                               TexCoordPair& texCoord, RunDisplay& display, GeometryTarget target)
    : table_(table),
      textureNames_(textureNames),
      texCoord_(texCoord),
      display_(display),
      target_(std::move(target)),
      formatTexCoord_(texCoord) {
    // Single-file mode writes every object through groupFile, so a missing one is refused here
    // instead of being dereferenced in writeObjectParts.
    if (target_.mode == ExportMode::SingleFile && target_.groupFile == nullptr) {
        throw std::invalid_argument("single-file mode needs the group's OBJ file");
    }
}

void GeometryWriter::writeObject(int rowNo, const ObjectMesh& mesh) {
    ObjectWork work;
    // The mesh is copied into a fresh ObjectWork, so the three steps run back to back on the same
    // work.
    work.mesh = mesh;
    prepareObject(rowNo, work);
    formatObject(work);
    writeFormatted(rowNo, work);
}

void GeometryWriter::prepareObject(int rowNo, ObjectWork& work) {
    using Part = ObjectMesh::Part;
    const GroupObject& row = table_.row(rowNo);
    const ObjectMesh& read = work.mesh;
    // Names are stored only once the texture table was fully read; slots count from 1, so index 0
    // is stored as slot 1.
    if (readPast(read, Part::TextureTable)) {
        for (size_t slot = 0; slot < read.textures.size(); ++slot) {
            if (!read.textures[slot].isEmpty()) {
                // An empty slot keeps whatever an earlier object stored in it.
                textureNames_.store(rowNo, static_cast<int>(slot + 1),
                                    cutAtNul(read.textures[slot].nameField));
            }
        }
    }
    // The bases and the pair are taken before this object adds to them, so its faces count after
    // the objects prepared earlier; this is why rows must be prepared in order.
    work.vertexBase = vertexBase_;
    work.normalBase = normalBase_;
    work.texCoord = formatTexCoord_;
    // The pair is advanced from the last vertex without formatting, so the next row can be
    // prepared before this one is formatted; writeObjectParts later hands texCoordAfter to the
    // shared pair.
    formatTexCoord_ = texCoordAfter(read, formatTexCoord_);
    work.texCoordAfter = formatTexCoord_;
    work.materialNames = textureNames_.materialNames(rowNo);
    for (std::string& name : work.materialNames) {
        name = oneLineText(name);
    }
    work.vertexCount = std::to_string(row.value(pak::kNoOfVerts));
    work.normalCount = std::to_string(row.value(pak::kNoOfNormals));
    work.faceCount = std::to_string(row.value(pak::kNoOfPolys));
    // A faulted mesh leaves the bases as they were, and multiple-file mode never grows them
    // because each object file counts from 1. For example, complete objects of 8 and 5 vertices
    // give the second a base of 8 and a third a base of 13.
    if (read.complete() && target_.mode == ExportMode::SingleFile) {
        vertexBase_ += static_cast<int64_t>(read.vertices.size());
        normalBase_ += static_cast<int64_t>(read.normals.size());
    }
}

void formatObject(ObjectWork& work) {
    using Part = ObjectMesh::Part;
    const ObjectMesh& read = work.mesh;
    work.vertexLines.clear();
    work.normalLines.clear();
    work.faceLines.clear();
    if (readPast(read, Part::Vertices)) {
        // A copy, so the work's starting pair stays as prepared.
        TexCoordPair texCoord = work.texCoord;
        writeVertexLines(work.vertexLines, read, work.vertexBase, texCoord, work.vertexCount);
    }
    if (readPast(read, Part::Normals)) {
        writeNormalLines(work.normalLines, read, work.normalCount);
    }
    if (readPast(read, Part::Polygons)) {
        writeFaceLines(work.faceLines, read, work.vertexBase, work.normalBase, work.materialNames,
                       work.faceCount);
    }
}

void GeometryWriter::writeFormatted(int rowNo, const ObjectWork& work) {
    // After one failed write, every later call throws here before anything is written.
    if (failed_) {
        throw std::logic_error("the geometry writer stopped at an error");
    }
    try {
        writeObjectParts(rowNo, work);
    } catch (...) {
        failed_ = true;
        throw;
    }
}

void GeometryWriter::writeObjectParts(int rowNo, const ObjectWork& work) {
    const ObjectMesh& mesh = work.mesh;
    // A header fault is thrown before any pane line is shown or any file is opened.
    throwFaultAt(mesh, ObjectMesh::Part::Header);
    const std::string& objectName = mesh.nameField;
    const GroupObject& row = table_.row(rowNo);

    display_.setStatus("Getting texture info");
    writeTextureTable(rowNo, mesh);
    display_.addSummary("Adding group: ", objectName);

    // Holds the object's own file in multiple-file mode; in single-file mode it stays empty and
    // `out` is the group file.
    std::optional<OutputFile> objectFile;
    OutputFile* out = target_.groupFile;
    if (target_.mode == ExportMode::MultipleFiles) {
        const std::string fileName = objectFileName(mesh);
        out = &objectFile.emplace(target_.modelFolder / fileName, OutputFile::Mode::Replace);
        writeObjFileHead(*out, target_.materialLibrary);
        out->writeLine("# Object " + oneLineText(objectName));
    }
    out->writeLine("g " + oneLineText(objectName));

    const std::string vertexCount = std::to_string(row.value(pak::kNoOfVerts));
    display_.addDetail("VertexOffset: " + decimalText(mesh.vertexOffset));
    display_.addDetail("noOfVerts: " + vertexCount);
    display_.addSummary("  VertexOffset: ", mesh.vertexOffset);
    display_.addSummary("  noOfVerts: ", vertexCount);
    display_.setStatus("Getting " + vertexCount + " vertices");
    // Each block's fault check comes after its pane lines and before its text, so a faulted block
    // shows its status but writes none of its lines.
    throwFaultAt(mesh, ObjectMesh::Part::Vertices);
    display_.advanceProgressBy(ProgressBar::Bar1, static_cast<int64_t>(mesh.vertices.size()));
    out->write(work.vertexLines.text());
    // The shared pair takes this object's final value only after its vertices were written.
    texCoord_ = work.texCoordAfter;
    verticesWritten_ += static_cast<int64_t>(mesh.vertices.size());

    display_.setStatus("Getting normals...");
    throwFaultAt(mesh, ObjectMesh::Part::Normals);
    out->write(work.normalLines.text());

    // The polygon block is shown under the vertices' labels.
    const std::string faceCount = std::to_string(row.value(pak::kNoOfPolys));
    display_.addDetail("VertexOffset: " + decimalText(mesh.polygonOffset));
    display_.addDetail("noOfVerts: " + faceCount);
    display_.setStatus("Getting polygon data...");
    throwFaultAt(mesh, ObjectMesh::Part::Polygons);
    out->write(work.faceLines.text());
    display_.advanceProgressBy(ProgressBar::Bar1, static_cast<int64_t>(mesh.polygons.size()));
    facesWritten_ += static_cast<int64_t>(mesh.polygons.size());
    display_.advanceProgress(ProgressBar::Bar2);

    // Closed only after all three blocks were written.
    if (objectFile) {
        objectFile->close();
    }
}

std::string GeometryWriter::objectFileName(const ObjectMesh& mesh) {
    const std::string stem = safeFileName(cutAtNul(mesh.nameField));
    const std::string suffix = "_lod" + std::to_string(target_.groupNo) + ".obj";
    // A file is its record's: a record listed in two rows writes its one file again, while a
    // second record of the same name gets a file of its own.
    const std::string fileName = firstFreeName(
        stem,
        [&](const std::string& name) {
            // A name counts as taken only when a different record, one with another objectOffset,
            // owns it; the same record finds its own name free and writes that file again.
            const auto owner = objectFiles_.find(name);
            return owner != objectFiles_.end() && owner->second != mesh.objectOffset;
        },
        suffix);
    // emplace leaves an existing entry as it is, so a name stays with the first record that took
    // it.
    objectFiles_.emplace(fileName, mesh.objectOffset);
    // A different name means firstFreeName stepped past a name owned by another record, which the
    // pane reports.
    if (fileName != stem + suffix) {
        display_.addDetail("Another object was written to " + oneLineText(stem + suffix) +
                           ": this one goes to " + oneLineText(fileName));
    }
    return fileName;
}

void GeometryWriter::writeTextureTable(int rowNo, const ObjectMesh& mesh) {
    const GroupObject& row = table_.row(rowNo);
    display_.addDetail("Number of obj textures: " +
                       std::to_string(row.value(pak::kNoOfObjTextures)));
    // The count line is shown even when the table read failed; the fault is thrown after it.
    throwFaultAt(mesh, ObjectMesh::Part::TextureTable);
    for (size_t slot = 0; slot < mesh.textures.size(); ++slot) {
        const ObjectTextureEntry& entry = mesh.textures[slot];
        if (entry.isEmpty()) {
            continue;
        }
        std::string_view name = cutAtNul(entry.nameField);
        // Each non-empty entry becomes one indented pane line: the name, b1 in parentheses, then
        // b2, b3, b4, f, s1, s2 and l separated by spaces, with a trailing space.
        std::string line = "     ";
        line.append(name).append(" - (").append(decimalText(entry.b1)).append(") ");
        line.append(decimalText(entry.b2)).append(" ").append(decimalText(entry.b3));
        line.append(" ").append(decimalText(entry.b4)).append(" ").append(shortText(entry.f));
        line.append(" ").append(shortText(int64_t{entry.s1})).append(" ");
        line.append(shortText(int64_t{entry.s2})).append(" ").append(shortText(int64_t{entry.l}));
        line.append(" ");
        display_.addDetail(line);
    }
}

void writeObjFileHead(OutputFile& file, std::string_view materialLibrary) {
    file.writeLine("mtllib " + std::string(materialLibrary));
    file.writeLine("# ");
}

}  // namespace pak
