/*
 * GlbFile first writes headRoom zero bytes, then GlbChunkSink appends the BIN data behind them.
 * finish writes the zero tail and then overwrites the room with the head. When the head does not
 * fit the room, writeGlbAround copies the chunk into a fresh file behind a head sized to fit.
 */
#include "export/GlbFile.h"

#include <limits>
#include <optional>

#include "export/GlbContainer.h"

GlbFile::GlbFile(const std::filesystem::path& path, uint64_t headRoom)
    : file_(path, OutputFile::Mode::Replace), headRoom_(headRoom) {
    file_.write(std::string(headRoom, '\0'));
}

void GlbChunkSink::write(std::string_view bytes) {
    const uint64_t size = file_.size() + bytes.size();
    if (size > std::numeric_limits<uint32_t>::max()) {
        // The size counts the head room as well as the chunk. Passing it to glbHead as a BIN
        // length reuses that function's limit check, which throws the LimitError before the bytes
        // are written.
        glbHead(std::string(), size);  // throws the GLB's size limit
    }
    file_.write(bytes);
}

void GlbFile::finish(const std::string& json) {
    const uint64_t chunkLength = file_.size() - headRoom_;
    if (std::optional<std::string> head = glbHeadOfLength(json, chunkLength, headRoom_)) {
        file_.write(glbTail(chunkLength));
        file_.writeAtStart(*head);
        file_.close();
        return;
    }
    // Reached when the JSON outgrew the room. The chunk is copied out first, and only then is the
    // half-written file discarded.
    writeGlbAround(file_.path(), json, file_, headRoom_);
    file_.discard();
}

void writeGlbAround(const std::filesystem::path& path, const std::string& json,
                    OutputFile& chunkFile, uint64_t offset) {
    const uint64_t chunkLength = chunkFile.size() - offset;
    OutputFile glb(path, OutputFile::Mode::Replace);
    glb.write(glbHead(json, chunkLength));
    glb.writeFrom(chunkFile, offset);
    glb.write(glbTail(chunkLength));
    glb.close();
}
