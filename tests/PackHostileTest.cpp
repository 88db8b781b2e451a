// Models that must be refused with a message naming the fault, before anything is written.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/PackRun.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

// Standard base64 over 3-byte groups, each giving four of the 64 digits. A trailing group of one
// or two bytes is zero-filled and its missing digits become '='; for example, 44 bytes make 14
// full groups plus one two-byte group, which is 60 characters ending in one '='.
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Casting to uint8_t first keeps bytes above 127 from sign-extending into the higher bits
        // of n.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        n |= i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0;
        n |= i + 2 < bytes.size() ? static_cast<uint8_t>(bytes[i + 2]) : 0;
        text += digits[n >> 18 & 63];
        text += digits[n >> 12 & 63];
        text += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return text;
}

// The bytes of the triangle's buffer: 9 floats of positions, then 3 (and one padding) indices.
std::string triangleBytes() {
    // The 9 floats take 36 bytes and the 4 indices 8 more, 44 in all. The fourth index is padding:
    // only the first 6 index bytes are referenced, and the buffer length stays a multiple of 4.
    const float positions[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const uint16_t indices[4] = {0, 1, 2, 0};
    std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
    bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
    return bytes;
}

// One triangle "TRI" with positions and indices in a data URI: a model that packs.
json triangleModel() {
    const std::string bytes = triangleBytes();
    // Buffer view 0 covers bytes 0 to 35 (the positions) and view 1 the 6 bytes from 36 (three
    // indices). Accessor 0 reads 3 VEC3 positions and accessor 1 reads 3 scalar indices, so each
    // hostile case breaks one number in an otherwise consistent model.
    return {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "TRI"}, {"mesh", 0}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
        {"buffers",
         {{{"byteLength", bytes.size()},
           {"uri", "data:application/octet-stream;base64," + base64(bytes)}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {10, 10, 0}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
    };
}

// A PNG header (signature and IHDR) claiming `width` x `height` 8-bit RGBA pixels.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // Writes a 32-bit value most significant byte first, the order PNG uses for its lengths and
    // sizes.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // Only the header is produced, with no image data, so the expected "more than" refusal rests
    // on the claimed size alone; for example, 32000 x 32000 claims 1,024,000,000 pixels.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

struct Hostile {
    std::string name;
    std::function<void(const fs::path& folder)> write;  // writes model.gltf or model.glb
    std::string message;                                // a part of the error's message
};

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Gives the four bytes of the value as it is held in memory.
std::string word(uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// A GLB of `model` with `bin` as its binary chunk (buffer 0).
std::string glbOf(json model, std::string bin) {
    std::string text = model.dump();
    // Both chunks must be 4-byte aligned, so the JSON is padded with spaces and the binary with
    // zeros; a 44-byte binary needs no padding, while a 46-byte one would get 2 bytes.
    text.append((4 - text.size() % 4) % 4, ' ');
    bin.append((4 - bin.size() % 4) % 4, '\0');
    // The total is the 12-byte file header, plus the 8-byte JSON chunk header and the JSON, plus
    // the 8-byte BIN chunk header and the binary.
    const size_t length = 12 + 8 + text.size() + 8 + bin.size();
    return "glTF" + word(2) + word(static_cast<uint32_t>(length)) +
           word(static_cast<uint32_t>(text.size())) + "JSON" + text +
           word(static_cast<uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
}

// The triangle as a GLB, its buffer in the binary chunk, behind `lead` bytes of padding.
json triangleGlbModel(size_t lead = 0) {
    // Without a uri, buffer 0 is the GLB's binary chunk. `lead` shifts both views by the same
    // amount; lead 2 puts the positions at 2 and the indices at 38, so the floats no longer sit on
    // a 4-byte boundary.
    json model = triangleModel();
    model["buffers"][0].erase("uri");
    model["buffers"][0]["byteLength"] = lead + triangleBytes().size();
    model["bufferViews"][0]["byteOffset"] = lead;
    model["bufferViews"][1]["byteOffset"] = lead + 36;
    return model;
}

// Builds a case writer that applies `edit` to fresh copies of the GLB model and its binary chunk,
// so each case starts from the undamaged triangle.
std::function<void(const fs::path&)> editedGlb(std::function<void(json&, std::string&)> edit) {
    return [edit](const fs::path& folder) {
        json model = triangleGlbModel();
        std::string bin = triangleBytes();
        edit(model, bin);
        writeText(folder / "model.glb", glbOf(model, bin));
    };
}

// Same as editedGlb for the .gltf form, whose buffer travels in the data URI.
std::function<void(const fs::path&)> edited(std::function<void(json&)> edit) {
    return [edit](const fs::path& folder) {
        json model = triangleModel();
        edit(model);
        writeText(folder / "model.gltf", model.dump());
    };
}

TEST(PackHostileModels, AreRefusedWithAMessageAndNothingIsWritten) {
    // An empty expected message matches any message, since find("") returns 0, so those cases only
    // require that a PakError be thrown.
    const std::vector<Hostile> cases{
        {"not a model", [](const fs::path& f) { writeText(f / "model.gltf", "hello"); },
         "not a glTF model"},
        {"a GLB longer than its file",
         [](const fs::path& f) {
             writeText(f / "model.glb",
                       std::string("glTF\x02\0\0\0\xff\xff\xff\x7f", 12) + std::string(20, '\0'));
         },
         "not a glTF model"},
        {"an accessor of a billion elements",
         edited([](json& m) { m["accessors"][0]["count"] = 1000000000; }), "do not fit"},
        {"an index past the vertices", edited([](json& m) { m["accessors"][0]["count"] = 2; }),
         "lies beyond"},
        {"a stride shorter than an element",
         edited([](json& m) { m["bufferViews"][0]["byteStride"] = 4; }), ""},
        {"a buffer view beyond its buffer",
         edited([](json& m) { m["bufferViews"][0]["byteLength"] = 4000; }), ""},
        {"a broken data URI", edited([](json& m) {
             // '@' is not a base64 digit, so the payload cannot be decoded.
             m["buffers"][0]["uri"] = "data:application/octet-stream;base64,@@@@";
         }),
         ""},
        {"a buffer outside the model's folder",
         edited([](json& m) { m["buffers"][0]["uri"] = "../outside.bin"; }), ""},
        {"a buffer at an absolute path",
         edited([](json& m) { m["buffers"][0]["uri"] = "/etc/hostname"; }), ""},
        {"an image of a billion pixels",
         [](const fs::path& f) {
             // The material, texture and primitive links make the oversized image part of what
             // gets packed.
             json model = triangleModel();
             model["images"] = {
                 {{"uri", "data:image/png;base64," + base64(pngClaiming(32000, 32000))}}};
             model["textures"] = {{{"source", 0}}};
             model["materials"] = {
                 {{"name", "BIG.PCX"},
                  {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
             model["meshes"][0]["primitives"][0]["material"] = 0;
             writeText(f / "model.gltf", model.dump());
         },
         "more than"},
        {"an image whose buffer view runs past its buffer", edited([](json& m) {
             // View 2 starts at byte 40 of the 44-byte buffer but claims 4000 bytes.
             m["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 40}, {"byteLength", 4000}});
             m["images"] = {{{"bufferView", 2}, {"mimeType", "image/png"}}};
         }),
         "lies beyond its buffer"},
        {"points", edited([](json& m) { m["meshes"][0]["primitives"][0]["mode"] = 0; }), "points"},
        {"lines", edited([](json& m) { m["meshes"][0]["primitives"][0]["mode"] = 1; }), "lines"},
        {"a node that is its own child", edited([](json& m) { m["nodes"][0]["children"] = {0}; }),
         "reached twice"},
        {"a mesh that does not exist", edited([](json& m) { m["nodes"][0]["mesh"] = 7; }),
         "does not exist"},
        {"a sparse accessor", edited([](json& m) {
             // The sparse block reuses existing views so that it is well formed; the refusal is
             // expected for the sparse accessor as such.
             m["accessors"][0]["sparse"] = {
                 {"count", 1},
                 {"indices", {{"bufferView", 1}, {"componentType", 5123}}},
                 {"values", {{"bufferView", 0}}}};
         }),
         "sparse"},
        {"a new object's name longer than 8 characters",
         edited([](json& m) { m["nodes"][0]["name"] = "TRIANGLES"; }), "1 to 8"},
        {"a material name no texture can have", edited([](json& m) {
             // The name is 20 characters long, past the 1 to 12 that the expected message names.
             m["materials"] = {{{"name", "A_VERY_LONG_NAME.PCX"}}};
             m["meshes"][0]["primitives"][0]["material"] = 0;
         }),
         "1 to 12"},
        {"a position beyond 32 bits",
         [](const fs::path& f) {
             json model = triangleModel();
             // Scaling x by 1e10 moves the vertex at x=10 to 1e11, beyond the range of a 32-bit
             // integer.
             model["nodes"][0]["scale"] = {1e10, 1, 1};
             writeText(f / "model.gltf", model.dump());
         },
         "32 bits"},
        {"a GLB accessor beyond its binary chunk",
         editedGlb([](json& m, std::string&) { m["bufferViews"][0]["byteLength"] = 4000; }),
         "beyond its buffer"},
        {"a GLB image beyond its binary chunk", editedGlb([](json& m, std::string&) {
             // The same overrun as the .gltf case, except that here the buffer is the binary
             // chunk.
             m["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 40}, {"byteLength", 4000}});
             m["images"] = {{{"bufferView", 2}, {"mimeType", "image/png"}}};
         }),
         "lies beyond its buffer"},
        {"a GLB image beginning past its binary chunk", editedGlb([](json& m, std::string&) {
             // An offset of 4000 is already past the 44-byte chunk before any length is added.
             m["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 4000}, {"byteLength", 4}});
             m["images"] = {{{"bufferView", 2}, {"mimeType", "image/png"}}};
         }),
         "lies beyond its buffer"},
        {"a GLB buffer of no bytes",
         editedGlb([](json& m, std::string&) { m["buffers"][0]["byteLength"] = 0; }),
         "at least one byte"},
        {"a GLB image naming no buffer view", editedGlb([](json& m, std::string&) {
             // The document has only views 0 and 1, so view 9 cannot be found.
             m["images"] = {{{"bufferView", 9}}};
         }),
         "not found"},
        {"a GLB buffer longer than its binary chunk",
         editedGlb([](json& m, std::string&) { m["buffers"][0]["byteLength"] = 4000; }),
         "not a glTF model"},
        {"a GLB binary chunk longer than its file",
         [](const fs::path& f) {
             std::string glb = glbOf(triangleGlbModel(), triangleBytes());
             // glbOf adds no padding to the 44-byte binary, so its chunk header starts 8 + 44
             // bytes from the end. Overwriting that length with 1<<30 claims far more bytes than
             // the file holds.
             const size_t binHeader = glb.size() - 8 - 44;
             glb.replace(binHeader, 4, word(1 << 30));
             writeText(f / "model.glb", glb);
         },
         "not a glTF model"},
        {"a FIFO", [](const fs::path& f) { mkfifo((f / "model.gltf").c_str(), 0600); },
         "not a regular file"},
        {"a link to a device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "model.glb"); },
         "not a regular file"},
    };
    // Each case gets its own temporary folder. The model sits in a subfolder so that
    // "../outside.bin", written as 64 real bytes beside it, exists and the refusal cannot come
    // from a missing file.
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path() / "model";
        fs::create_directories(folder);
        writeText(dir.path() / "outside.bin", std::string(64, '\0'));
        c.write(folder);
        // symlink_status looks at the link itself rather than its target, so a model.glb written
        // as a link is picked up; otherwise the case wrote model.gltf.
        const fs::path model = fs::exists(fs::symlink_status(folder / "model.glb"))
                                   ? folder / "model.glb"
                                   : folder / "model.gltf";
        PackOptions options;
        options.model = model;
        options.original = kDemo;
        options.groupNo = 0;  // the model meets no group by its names
        // A PakError is caught and its message checked, while a normal return fails the case; any
        // other exception type escapes the loop and fails the test.
        try {
            packModel(options);
            ADD_FAILURE() << "packed";
        } catch (const PakError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // A refusal must write nothing: no packed file at the default path, and the folder still
        // holds only the model the case wrote.
        EXPECT_FALSE(fs::exists(defaultPackedPath(model)));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// The model every hostile case starts from packs: the refusals come from the faults.
TEST(PackHostileModels, TheirUndamagedModelPacks) {
    TempDir dir;
    writeText(dir.path() / "model.gltf", triangleModel().dump());
    PackOptions options;
    options.model = dir.path() / "model.gltf";
    options.original = kDemo;
    options.groupNo = 0;  // the model meets no group by its names
    const PackSummary summary = packModel(options);
    // TRI shares no name with group 0's four objects, so it is added and all four are removed; the
    // output lands as model-packed.pak beside the model.
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.removed, 4);
    EXPECT_TRUE(fs::exists(dir.path() / "model-packed.pak"));
}

// A GLB's attributes give the same package wherever they lie in its binary chunk, aligned to
// their floats or not, and the same as its .gltf.
TEST(PackHostileModels, AGlbPacksAsItsGltfDoesWhereverItsValuesLie) {
    TempDir dir;
    writeText(dir.path() / "model.gltf", triangleModel().dump());
    writeText(dir.path() / "aligned.glb", glbOf(triangleGlbModel(), triangleBytes()));
    // Two filler bytes before the triangle's bytes match lead 2, so every position float starts 2
    // bytes past a 4-byte boundary.
    writeText(dir.path() / "unaligned.glb",
              glbOf(triangleGlbModel(2), std::string(2, '\x7f') + triangleBytes()));
    std::vector<std::string> packages;
    for (const char* name : {"model.gltf", "aligned.glb", "unaligned.glb"}) {
        SCOPED_TRACE(name);
        PackOptions options;
        options.model = dir.path() / name;
        options.original = kDemo;
        options.groupNo = 0;  // the model meets no group by its names
        const PackSummary summary = packModel(options);
        EXPECT_EQ(summary.added, 1);
        std::ifstream file(summary.written, std::ios::binary);
        packages.emplace_back(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
    }
    // The three output files are compared byte for byte, and the size check stops three empty or
    // failed reads from passing as equal.
    EXPECT_GT(packages[0].size(), 128u);
    EXPECT_EQ(packages[1], packages[0]);
    EXPECT_EQ(packages[2], packages[0]);
}

}  // namespace

}  // namespace pak
