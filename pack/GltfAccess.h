#pragma once

// Reading a glTF model's accessors with every bound checked first: the accessor inside its
// buffer view, the view inside its buffer, a stride that holds an element, indices inside the
// vertex arrays. A fault throws a PakError naming the model and the accessor; nothing is read
// or made room for before its bounds hold.

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pack/ModelScene.h"

namespace pak {

class GltfAccess {
  public:
    GltfAccess(const tinygltf::Model& model, std::string file)
        : model_(model), file_(std::move(file)) {}

    // A VEC3 of floats per element.
    std::vector<std::array<float, 3>> readVec3(int accessor) const;
    // A VEC2 per element: floats, or normalized unsigned bytes or shorts.
    std::vector<std::array<float, 2>> readVec2(int accessor) const;
    // Unsigned indices, each below `vertexCount`.
    std::vector<uint32_t> readIndices(int accessor, size_t vertexCount) const;

    // A PakError "<model>: <what>: <problem>".
    [[noreturn]] void fail(const std::string& what, const std::string& problem) const;

  private:
    // Where the accessor's elements lie: the first byte and the stride, checked against the
    // buffer for `elementSize` bytes per element.
    struct Span {
        const unsigned char* first = nullptr;
        size_t stride = 0;
        size_t count = 0;
    };
    Span locate(int accessor, int type, size_t componentSize) const;
    const tinygltf::Accessor& accessorAt(int accessor) const;

    const tinygltf::Model& model_;
    std::string file_;
};

}  // namespace pak
