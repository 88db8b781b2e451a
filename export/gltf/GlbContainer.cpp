/*
 * Builds GLB files. glbHead writes the 12-byte header, the space-padded JSON chunk and the BIN
 * chunk's 8-byte head, and writeGlbAround then copies the set-aside chunk file behind it, padding
 * with zeros. glbLength checks the total against the 32-bit length field twice: while the chunk
 * grows, in GlbChunkSink::write, and again when the head is made. An oversized file therefore
 * fails before it is finished.
 */
#include "export/gltf/GlbContainer.h"

#include <limits>
#include <string_view>

#include "util/Errors.h"

namespace pak {

namespace {

constexpr uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

uint64_t padded(uint64_t length) {
    // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
    return (length + 3) / 4 * 4;
}

// Writes the low 32 bits least significant byte first, and higher bits are dropped. Every length
// written here is bounded by the total, which glbLength keeps within 32 bits.
void appendWord(std::string& bytes, uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The length of the whole file; beyond the container's 4 GiB it throws a format-limit error.
uint64_t glbLength(uint64_t jsonLength, uint64_t binLength) {
    // The total is the 12-byte header, plus the 8-byte JSON chunk head and the padded JSON, plus 8
    // and the padded binary only when there is any. For example, 101 JSON bytes and 10 binary
    // bytes give 12+8+104+8+12 = 144.
    const uint64_t total =
        12 + 8 + padded(jsonLength) + (binLength > 0 ? 8 + padded(binLength) : 0);
    if (total > std::numeric_limits<uint32_t>::max()) {
        throw formatLimit("the GLB file would have " + std::to_string(total) +
                          " bytes, more than the 4 GiB a GLB file can hold");
    }
    return total;
}

// The header, the whole JSON chunk and the BIN chunk's 8-byte head (none for `binLength` 0).
std::string glbHead(const std::string& json, uint64_t binLength) {
    const uint64_t jsonChunk = padded(json.size());
    std::string head;
    // 28 is 12 for the header, 8 for the JSON chunk head and 8 for the BIN chunk head.
    head.reserve(28 + jsonChunk);
    appendWord(head, kMagic);
    appendWord(head, 2);
    appendWord(head, glbLength(json.size(), binLength));
    appendWord(head, jsonChunk);
    appendWord(head, kJsonChunk);
    head += json;
    head.append(jsonChunk - json.size(), ' ');
    if (binLength > 0) {
        appendWord(head, padded(binLength));
        appendWord(head, kBinChunk);
    }
    return head;
}

}  // namespace

void GlbChunkSink::write(std::string_view bytes) {
    // Checks the binary part alone (JSON length 0) before writing, so the throw comes before the
    // bytes that would pass the limit.
    glbLength(0, file_.size() + bytes.size());
    file_.write(bytes);
}

void writeGlbAround(const std::filesystem::path& path, const std::string& json,
                    OutputFile& chunkFile) {
    const uint64_t chunkLength = chunkFile.size();
    OutputFile glb(path, OutputFile::Mode::Replace);
    glb.write(glbHead(json, chunkLength));
    glb.writeFrom(chunkFile);
    // Zeros fill the chunk out to the padded length its head announced.
    glb.write(std::string(padded(chunkLength) - chunkLength, '\0'));
    glb.close();
}

}  // namespace pak
