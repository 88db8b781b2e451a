#pragma once

// A GLB file written in one pass over its binary chunk: the chunk's bytes go into the file
// behind room kept for the head, and the head, known only at the end, is written into the room.

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/GltfDocument.h"
#include "util/OutputFile.h"

// Writes a GLB's binary chunk into `file` (the GLB itself, or a file it is set aside in), as long
// as the file fits a GLB: one that would pass the 4 GiB a GLB can hold throws the container's
// LimitError as soon as it does.
class GlbChunkSink : public BinarySink {
  public:
    explicit GlbChunkSink(OutputFile& file) : file_(file) {}
    void write(std::string_view bytes) override;

  private:
    OutputFile& file_;
};

// Writes the GLB `path` from its JSON and the binary chunk held in `chunkFile` from `offset` to
// its end, copied in behind the head.
void writeGlbAround(const std::filesystem::path& path, const std::string& json,
                    OutputFile& chunkFile, uint64_t offset);

class GlbFile {
  public:
    // `headRoom` (a multiple of 4) is kept at the start of the file for the head.
    GlbFile(const std::filesystem::path& path, uint64_t headRoom);

    // Where the binary chunk's bytes go.
    BinarySink& binaryChunk() { return sink_; }

    // Writes the head with `json` into the room, its JSON chunk padded with spaces to fill it,
    // and gives the file its name. Where the head needs more room, the binary chunk is copied
    // behind it into a new file instead. Until then the file has no name.
    void finish(const std::string& json);

  private:
    OutputFile file_;
    uint64_t headRoom_;
    GlbChunkSink sink_{file_};
};
