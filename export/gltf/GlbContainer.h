#pragma once

// The binary glTF container: a 12-byte header ("glTF", version 2, total length), a JSON chunk
// padded with spaces to 4 bytes, and, when there is binary data, a BIN chunk padded with zeros.
//
// The JSON can only be made once the whole buffer is written, yet comes first in the file: the
// buffer is set aside while it is made (OutputFile::setAsideFor) and copied in behind the head
// at the end (writeGlbAround).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/gltf/GltfDocument.h"
#include "util/OutputFile.h"

namespace pak {

// Writes a GLB's binary chunk into the file it is set aside in, as long as it fits a GLB: a
// chunk that would pass the 4 GiB a GLB can hold throws a format-limit error as soon as
// it does.
class GlbChunkSink : public BinarySink {
  public:
    explicit GlbChunkSink(OutputFile& file) : file_(file) {}
    void write(std::string_view bytes) override;

  private:
    OutputFile& file_;
};

// Writes the GLB `path` from its JSON and the binary chunk held in `chunkFile`, copied in
// behind the head.
void writeGlbAround(const std::filesystem::path& path, const std::string& json,
                    OutputFile& chunkFile);

}  // namespace pak
