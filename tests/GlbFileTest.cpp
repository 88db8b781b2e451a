#include "export/GlbFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

uint32_t word(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The JSON chunk and the BIN chunk of a GLB file, its container checked on the way.
struct Chunks {
    std::string json;
    std::string bin;
};

Chunks readChunks(const std::string& bytes) {
    Chunks chunks;
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(word(bytes, 4), 2u);
    EXPECT_EQ(word(bytes, 8), bytes.size());
    const uint32_t jsonLength = word(bytes, 12);
    EXPECT_EQ(bytes.substr(16, 4), "JSON");
    chunks.json = bytes.substr(20, jsonLength);
    const size_t binAt = 20 + jsonLength;
    if (binAt < bytes.size()) {
        EXPECT_EQ(bytes.substr(binAt + 4, 4), std::string("BIN\0", 4));
        chunks.bin = bytes.substr(binAt + 8, word(bytes, binAt));
        EXPECT_EQ(binAt + 8 + chunks.bin.size(), bytes.size());
    }
    return chunks;
}

// The head goes into the room kept for it, its JSON padded with spaces to fill it; where the
// room is too small, the chunk is copied behind an exact head. Either way the file holds the
// same JSON and chunk, and the folder nothing else.
TEST(GlbFile, TheHeadFillsItsRoomOrTheChunkIsCopiedBehindIt) {
    const std::string json = R"({"asset":{"version":"2.0"}})";  // 27 bytes, 28 padded
    std::string chunk;
    for (int i = 0; i < 300001; ++i) {
        chunk.push_back(static_cast<char>(i * 13 % 251));
    }
    struct Case {
        const char* what;
        uint64_t room;
        std::string chunk;
        size_t jsonChunk;  // the JSON chunk's length in the file
    };
    const Case cases[] = {
        {"room to spare", 4096, chunk, 4096 - 28},
        {"room just enough", 28 + 28, chunk, 28},
        {"room too small", 52, chunk, 28},
        {"no room", 0, chunk, 28},
        {"room to spare, no chunk", 256, "", 256 - 20},
        {"room too small, no chunk", 44, "", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "model.glb";
        GlbFile glb(path, c.room);
        const size_t split = std::min<size_t>(1000, c.chunk.size());
        glb.binaryChunk().write(std::string_view(c.chunk).substr(0, split));
        glb.binaryChunk().write(std::string_view(c.chunk).substr(split));
        glb.finish(json);

        const std::string bytes = readFileBytes(path);
        const Chunks chunks = readChunks(bytes);
        ASSERT_EQ(chunks.json.size(), c.jsonChunk);
        EXPECT_EQ(chunks.json.substr(0, json.size()), json);
        EXPECT_EQ(chunks.json.find_first_not_of(' ', json.size()), std::string::npos);
        EXPECT_EQ(chunks.bin.substr(0, c.chunk.size()), c.chunk);
        EXPECT_EQ(chunks.bin.size(), (c.chunk.size() + 3) / 4 * 4);
        EXPECT_EQ(chunks.bin.find_first_not_of('\0', c.chunk.size()), std::string::npos);
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"model.glb"});
    }
}

}  // namespace
