#include "export/gltf/GlbContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace pak {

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

// The chunk is set aside while it is written, in pieces, and copied in behind a head whose JSON
// chunk is padded with spaces to 4 bytes, the BIN chunk with zeros. The folder holds nothing else.
TEST(GlbContainer, TheChunkSetAsideIsCopiedBehindTheHead) {
    const std::string json = R"({"asset":{"version":"2.0"}})";  // 27 bytes, 28 padded
    std::string chunk;
    for (int i = 0; i < 300001; ++i) {
        chunk.push_back(static_cast<char>(i * 13 % 251));
    }
    for (const std::string& written : {chunk, chunk.substr(0, 4), std::string()}) {
        SCOPED_TRACE(std::to_string(written.size()) + " bytes");
        TempDir dir;
        const fs::path path = dir.path() / "model.glb";
        std::unique_ptr<OutputFile> aside = OutputFile::setAsideFor(path);
        GlbChunkSink sink(*aside);
        const size_t split = std::min<size_t>(1000, written.size());
        sink.write(std::string_view(written).substr(0, split));
        sink.write(std::string_view(written).substr(split));
        writeGlbAround(path, json, *aside);
        aside.reset();

        const std::string bytes = readFileBytes(path);
        const Chunks chunks = readChunks(bytes);
        EXPECT_EQ(chunks.json, json + " ");
        EXPECT_EQ(chunks.bin.substr(0, written.size()), written);
        EXPECT_EQ(chunks.bin.size(), (written.size() + 3) / 4 * 4);
        EXPECT_EQ(chunks.bin.find_first_not_of('\0', written.size()), std::string::npos);
        EXPECT_EQ(bytes.size() == 20 + 28, written.empty()) << "a BIN chunk only with bytes";
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"model.glb"});
    }
}

}  // namespace

}  // namespace pak
