#pragma once

#include <cstdint>
#include <string>

namespace pak {

// A GLB of one object "HULL" whose one primitive holds `vertices` positions, all at the origin,
// without indices: packing it takes memory in proportion to `vertices`.
inline std::string glbWithVertices(uint32_t vertices) {
    const std::string bytes = std::to_string(uint64_t{vertices} * 12);
    std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"name":"HULL","mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
        std::to_string(vertices) +
        R"(,"type":"VEC3","min":[0,0,0],"max":[0,0,0]}],"bufferViews":[{"buffer":0,"byteLength":)" +
        bytes + R"(}],"buffers":[{"byteLength":)" + bytes + "}]}";
    json.append((4 - json.size() % 4) % 4, ' ');
    const auto word = [](uint64_t value) {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            text.push_back(static_cast<char>(value >> (8 * i)));
        }
        return text;
    };
    const uint64_t binary = uint64_t{vertices} * 12;
    return "glTF" + word(2) + word(12 + 8 + json.size() + 8 + binary) + word(json.size()) + "JSON" +
           json + word(binary) + std::string("BIN\0", 4) + std::string(binary, '\0');
}

}  // namespace pak
