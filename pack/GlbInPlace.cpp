/*
 * Checks a GLB's header and chunk layout, parses its JSON, and accepts the model only when its
 * single buffer is the binary chunk and every image lies in a buffer view. In an accepted model,
 * the buffers and images entries are removed from the JSON, which is then written out again. The
 * buffer stays a view into the caller's bytes, so those bytes must outlive the result. Every
 * failed check gives none rather than an error.
 */
#include "pack/GlbInPlace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

namespace pak {

namespace {

using nlohmann::json;

constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
// Deeper JSON goes the ordinary way: writing the edited JSON out again recurses once a level.
constexpr int kMaxDepth = 64;

// Reads four bytes as stored, through memcpy because the offset need not be aligned.
uint32_t word(std::string_view bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

struct Chunks {
    std::string_view json;
    std::string_view bin;
};

std::optional<Chunks> chunksOf(std::string_view bytes) {
    if (bytes.size() < 20 || !bytes.starts_with("glTF") || word(bytes, 4) != 2) {
        return std::nullopt;
    }
    // The lengths are held in 64 bits so that 20 + jsonLength and jsonEnd + 8 cannot wrap around.
    const uint64_t length = word(bytes, 8);
    const uint64_t jsonLength = word(bytes, 12);
    const uint64_t jsonEnd = 20 + jsonLength;
    // The file is 12 header bytes, then the JSON chunk's 8-byte header and its data, which must
    // end on a multiple of 4, then the binary chunk's 8-byte header and its data, all within the
    // stated length.
    if (length > bytes.size() || word(bytes, 16) != kJsonChunk || jsonLength == 0 ||
        jsonEnd % 4 != 0 || jsonEnd + 8 > length) {
        return std::nullopt;
    }
    const uint64_t binLength = word(bytes, jsonEnd);
    if (word(bytes, jsonEnd + 4) != kBinChunk || binLength > length - jsonEnd - 8) {
        return std::nullopt;
    }
    return Chunks{bytes.substr(20, jsonLength), bytes.substr(jsonEnd + 8, binLength)};
}

std::optional<size_t> unsignedValue(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) {
        return std::nullopt;
    }
    return found->get<size_t>();
}

}  // namespace

std::optional<InPlaceGlb> inPlaceGlb(std::string_view bytes) {
    const std::optional<Chunks> chunks = chunksOf(bytes);
    if (!chunks) {
        return std::nullopt;
    }
    int deepest = 0;
    // The callback records the deepest level reached. With exceptions turned off, bad JSON is
    // marked as discarded instead of throwing.
    json model = json::parse(
        chunks->json.begin(), chunks->json.end(),
        [&deepest](int depth, json::parse_event_t, json&) {
            deepest = std::max(deepest, depth);
            return true;
        },
        false);
    if (model.is_discarded() || !model.is_object() || deepest > kMaxDepth) {
        return std::nullopt;
    }
    const auto buffers = model.find("buffers");
    if (buffers == model.end() || !buffers->is_array() || buffers->size() != 1 ||
        !buffers->front().is_object() || buffers->front().contains("uri")) {
        return std::nullopt;
    }
    const std::optional<size_t> byteLength = unsignedValue(buffers->front(), "byteLength");
    if (!byteLength || *byteLength > chunks->bin.size()) {
        return std::nullopt;
    }
    InPlaceGlb glb;
    glb.buffer = chunks->bin.substr(0, *byteLength);
    if (const auto images = model.find("images"); images != model.end()) {
        if (!images->is_array()) {
            return std::nullopt;
        }
        for (const json& image : *images) {
            if (!image.is_object() || image.contains("uri")) {
                return std::nullopt;
            }
            const std::optional<size_t> view = unsignedValue(image, "bufferView");
            const auto name = image.find("name");
            // is_number_unsigned also turns away negative and fractional numbers.
            if (!view || *view > INT32_MAX || (name != image.end() && !name->is_string())) {
                return std::nullopt;
            }
            glb.images.push_back({name == image.end() ? "" : name->get<std::string>(), *view});
        }
        model.erase("images");
    }
    model.erase("buffers");
    try {
        // dump throws on strings that are not valid UTF-8; such a model goes the ordinary way.
        glb.json = model.dump();
    } catch (const json::exception&) {
        return std::nullopt;
    }
    return glb;
}

}  // namespace pak
