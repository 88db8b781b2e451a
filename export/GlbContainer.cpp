/*
 * Builds the bytes that surround a GLB's streamed binary data, all as little-endian 32-bit words.
 * These are the header (magic, version 2, total length), the JSON chunk padded with spaces, and
 * the BIN chunk head. glbHead pads the JSON as little as it can, glbHeadOfLength pads it to fill a
 * set length, and glbTail gives the zeros after the BIN data.
 */
#include "export/GlbContainer.h"

#include <limits>

#include "util/Errors.h"

namespace {

constexpr uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

uint64_t padded(uint64_t length) {
    // 5 gives 8, 8 stays 8 and 0 stays 0.
    return (length + 3) / 4 * 4;
}

void appendWord(std::string& bytes, uint64_t value) {
    // Writes low byte first, and only the low 32 bits; makeHead checks the total against that
    // limit before writing it.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

std::string makeHead(const std::string& json, uint64_t jsonChunk, uint64_t binLength) {
    // For example, 100 bytes of JSON and 10 of BIN give 12 + 8 + 100 + 8 + 12 = 140.
    const uint64_t total = 12 + 8 + jsonChunk + (binLength > 0 ? 8 + padded(binLength) : 0);
    if (total > std::numeric_limits<uint32_t>::max()) {
        throw LimitError("the GLB file would have " + std::to_string(total) +
                         " bytes, more than the 4 GiB a GLB file can hold");
    }
    std::string head;
    head.reserve(28 + jsonChunk);
    appendWord(head, kMagic);
    appendWord(head, 2);
    appendWord(head, total);
    appendWord(head, jsonChunk);
    appendWord(head, kJsonChunk);
    head += json;
    // Both callers pass a jsonChunk of at least json.size().
    head.append(jsonChunk - json.size(), ' ');
    if (binLength > 0) {
        appendWord(head, padded(binLength));
        appendWord(head, kBinChunk);
    }
    return head;
}

}  // namespace

std::string glbHead(const std::string& json, uint64_t binLength) {
    return makeHead(json, padded(json.size()), binLength);
}

std::optional<std::string> glbHeadOfLength(const std::string& json, uint64_t binLength,
                                           uint64_t length) {
    // With BIN data and length 1024, 996 bytes are left for the JSON chunk, so 997 bytes of JSON
    // (padded to 1000) give nullopt.
    const uint64_t around = 12 + 8 + (binLength > 0 ? 8 : 0);
    if (length % 4 != 0 || length < around + padded(json.size())) {
        return std::nullopt;
    }
    return makeHead(json, length - around, binLength);
}

std::string glbTail(uint64_t binLength) {
    return std::string(padded(binLength) - binLength, '\0');
}
