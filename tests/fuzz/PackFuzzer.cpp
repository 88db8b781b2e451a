// A libFuzzer target for `pakexport pack`: packs a model made from its input into the demo
// package, in memory (the demo package read from its file). An input that begins like a GLB or glTF
// file is the model itself; any other input becomes the binary chunk of a small GLB whose first
// bytes choose the primitive's mode, its attributes, its indices and whether it has an image, so
// that the geometry, the accessors' bounds and the PNG decoder meet arbitrary bytes. A failure that
// is not a PakError (or an allocation beyond the limits) aborts the run.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "pack/ModelReading.h"
#include "pack/PackRun.h"
#include "util/Errors.h"

namespace pak {

namespace {

const std::filesystem::path kModel = "/nonexistent-pakfuzz/model.glb";

void appendWord(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// A GLB around `bin`, its layout chosen by the first four bytes of `bin`.
std::string glbFrom(std::string bin) {
    while (bin.size() < 8 || bin.size() % 4 != 0) {
        bin.push_back('\0');
    }
    const auto choose = [&bin](size_t at) { return static_cast<uint8_t>(bin[at]); };
    const size_t vertices = std::max<size_t>(1, (bin.size() - 4) / 12);
    nlohmann::json primitive = {
        {"attributes", {{"POSITION", 0}}}, {"mode", choose(0) % 7}, {"material", 0}};
    nlohmann::json accessors = {{{"bufferView", 0},
                                 {"byteOffset", 4},
                                 {"componentType", 5126},
                                 {"count", vertices},
                                 {"type", "VEC3"}}};
    if (choose(1) & 1) {
        primitive["attributes"]["NORMAL"] = accessors.size();
        accessors.push_back(accessors[0]);
    }
    if (choose(1) & 2) {
        primitive["attributes"]["TEXCOORD_0"] = accessors.size();
        accessors.push_back({{"bufferView", 0},
                             {"byteOffset", 4},
                             {"componentType", 5126},
                             {"count", vertices},
                             {"type", "VEC2"}});
    }
    if (choose(1) & 4) {
        primitive["indices"] = accessors.size();
        accessors.push_back({{"bufferView", 0},
                             {"byteOffset", choose(2) % 4 * 2},
                             {"componentType", choose(2) & 4 ? 5125 : 5123},
                             {"count", (bin.size() - 8) / 4},
                             {"type", "SCALAR"}});
    }
    nlohmann::json material = {{"name", choose(3) & 2 ? "HULL.PCX" : "NEW.PCX"}};
    nlohmann::json document = {
        {"asset", {{"version", "2.0"}}},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", choose(3) & 4 ? "HULL" : "FUZZ"}, {"mesh", 0}, {"scale", {1, 1, 1}}}}},
        {"meshes", {{{"primitives", {primitive}}}}},
        {"accessors", accessors},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", bin.size()}}}},
        {"buffers", {{{"byteLength", bin.size()}}}},
        {"materials", {material}},
    };
    if (choose(3) & 1) {
        // The whole chunk as an image: the PNG decoder meets arbitrary bytes.
        document["images"] = {{{"bufferView", 0}, {"mimeType", "image/png"}}};
        document["textures"] = {{{"source", 0}}};
        document["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
    }
    std::string json = document.dump();
    while (json.size() % 4 != 0) {
        json.push_back(' ');
    }
    std::string glb = "glTF";
    appendWord(glb, 2);
    appendWord(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    appendWord(glb, static_cast<uint32_t>(json.size()));
    glb += "JSON" + json;
    appendWord(glb, static_cast<uint32_t>(bin.size()));
    glb += std::string("BIN\0", 4) + bin;
    return glb;
}

// The original's bytes, read once.
const std::string& demoBytes() {
    static const std::string bytes = [] {
        std::ifstream demo(PAK_DEMO_PACKAGE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(demo), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

}  // namespace

}  // namespace pak

using namespace pak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    const bool isModel = input.starts_with("glTF") || input.starts_with("{");
    PackOptions options;
    options.model = kModel;
    options.original = PAK_DEMO_PACKAGE;
    options.groupNo = 0;
    options.scale = 1.0;
    PackSummary summary;
    try {
        const std::string model = isModel ? std::move(input) : glbFrom(std::move(input));
        packedBytes(kModel, readModelBytes(kModel, model), options, demoBytes(), summary);
    } catch (const PakError&) {
        // Refused with a message: what a hostile model must get.
    }
    return 0;
}
