/*
 * Reads accessor data from a tinygltf model, checking every index, offset and length first and
 * turning each fault into a damaged-file error that names the file and the accessor. locate
 * follows the accessor to its buffer view and then to its buffer, and proves that all elements
 * fit. readVec3, readVec2 and readIndices each check the component type first, then call locate
 * and convert every element; the indices are also checked against the vertex count. fail always
 * throws, so code after a failed check never runs.
 */
#include "pack/GltfAccess.h"

#include <cstring>

#include "util/Errors.h"

namespace pak {

namespace {

std::string accessorName(int accessor) {
    return "accessor " + std::to_string(accessor);
}

// Only scalar, two-component and three-component types are named; every other type, VEC4 among
// them, counts as 4.
size_t componentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        default:
            return 4;
    }
}

template <typename T>
T load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// `count` elements of N components from `first` as floats: floats as they are, unsigned bytes and
// shorts divided by their largest value.
template <size_t N>
std::vector<std::array<float, N>> floatsOf(const unsigned char* first, size_t stride, size_t count,
                                           size_t componentSize) {
    std::vector<std::array<float, N>> values(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* at = first + i * stride;
        for (size_t c = 0; c < N; ++c) {
            const unsigned char* component = at + c * componentSize;
            // A normalized byte of 255 gives 1.0 and one of 128 gives about 0.502; a componentSize
            // of 4 is read as a float.
            values[i][c] = componentSize == 1 ? static_cast<float>(component[0] / 255.0)
                           : componentSize == 2
                               ? static_cast<float>(load<uint16_t>(component) / 65535.0)
                               : load<float>(component);
        }
    }
    return values;
}

}  // namespace

void GltfAccess::fail(const std::string& what, const std::string& problem) const {
    throw damaged(FaultPlace{file_, what, std::nullopt}, problem);
}

const tinygltf::Accessor& GltfAccess::accessorAt(int accessor) const {
    // Negative and too-large indices are both caught before the cast to size_t.
    if (accessor < 0 || static_cast<size_t>(accessor) >= model_.accessors.size()) {
        fail(accessorName(accessor), "there is no such accessor");
    }
    return model_.accessors[static_cast<size_t>(accessor)];
}

GltfAccess::Span GltfAccess::locate(int index, int type, size_t componentSize) const {
    const tinygltf::Accessor& accessor = accessorAt(index);
    const std::string what = accessorName(index);
    // The type is checked against what the caller needs before any sizes are computed, since
    // elementSize relies on it.
    if (accessor.type != type) {
        fail(what, "its type is not the one this attribute needs");
    }
    if (accessor.sparse.isSparse) {
        fail(what, "sparse accessors cannot be packed; apply the changes they hold first");
    }
    Span span;
    span.count = accessor.count;
    // An empty accessor needs no buffer view; the callers' loops run zero times, so the span's
    // start is never used.
    if (span.count == 0) {
        return span;
    }
    if (accessor.bufferView < 0 ||
        static_cast<size_t>(accessor.bufferView) >= model_.bufferViews.size()) {
        fail(what,
             "it has no buffer view to take its " + std::to_string(span.count) + " elements from");
    }
    const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size()) {
        fail(what, "its buffer view names no buffer");
    }
    const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(view.buffer)].data;
    // Written as a subtraction so that offset plus length cannot overflow; the first test keeps
    // that subtraction from wrapping.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        fail(what,
             "its buffer view lies beyond its buffer of " + std::to_string(data.size()) + " bytes");
    }
    const size_t elementSize = componentSize * componentCount(type);
    // A stride of 0 means the elements are tightly packed, as glTF defines it.
    span.stride = view.byteStride == 0 ? elementSize : view.byteStride;
    if (span.stride < elementSize) {
        fail(what, "its stride of " + std::to_string(span.stride) +
                       " bytes does not hold an element of " + std::to_string(elementSize));
    }
    // The last element must end inside the view; counted so that nothing can overflow.
    const size_t room = view.byteLength;
    // For example, a view of 100 bytes with offset 4, 12-byte elements and a stride of 12 allows
    // (100 - 4 - 12) / 12 + 1 = 8 elements, the last one ending at byte 100.
    if (accessor.byteOffset > room || elementSize > room - accessor.byteOffset ||
        (span.count - 1) > (room - accessor.byteOffset - elementSize) / span.stride) {
        fail(what, std::to_string(span.count) + " elements do not fit in its buffer view of " +
                       std::to_string(room) + " bytes");
    }
    // The offsets were proven above to lie within data, so this pointer and each first + i *
    // stride up to count - 1 stay inside the buffer.
    span.first = data.data() + view.byteOffset + accessor.byteOffset;
    return span;
}

std::vector<std::array<float, 3>> GltfAccess::readVec3(int index) const {
    // Only float positions and normals are accepted; quantized ones are refused before locate
    // runs.
    if (accessorAt(index).componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        fail(accessorName(index), "positions and normals must be floats");
    }
    const Span span = locate(index, TINYGLTF_TYPE_VEC3, sizeof(float));
    return floatsOf<3>(span.first, span.stride, span.count, sizeof(float));
}

std::vector<std::array<float, 2>> GltfAccess::readVec2(int index) const {
    const tinygltf::Accessor& accessor = accessorAt(index);
    const int type = accessor.componentType;
    size_t componentSize = sizeof(float);
    // Integer coordinates are accepted only when normalized; plain integer ones are refused.
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && accessor.normalized) {
        componentSize = 1;
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && accessor.normalized) {
        componentSize = 2;
    } else if (type != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        fail(accessorName(index),
             "texture coordinates must be floats or normalized unsigned bytes or shorts");
    }
    const Span span = locate(index, TINYGLTF_TYPE_VEC2, componentSize);
    return floatsOf<2>(span.first, span.stride, span.count, componentSize);
}

std::vector<uint32_t> GltfAccess::readIndices(int index, size_t vertexCount) const {
    const tinygltf::Accessor& accessor = accessorAt(index);
    size_t componentSize = 0;
    switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            componentSize = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            componentSize = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            componentSize = 4;
            break;
        default:
            // fail throws, so componentSize is never left at 0.
            fail(accessorName(index), "indices must be unsigned bytes, shorts or ints");
    }
    const Span span = locate(index, TINYGLTF_TYPE_SCALAR, componentSize);
    std::vector<uint32_t> values;
    // Reserved from the count, which locate has tied to bytes that are really present.
    values.reserve(span.count);
    for (size_t i = 0; i < span.count; ++i) {
        const unsigned char* at = span.first + i * span.stride;
        const uint32_t value = componentSize == 1   ? at[0]
                               : componentSize == 2 ? load<uint16_t>(at)
                                                    : load<uint32_t>(at);
        // Every index must name an existing vertex, so later lookups by these indices need no
        // further check.
        if (value >= vertexCount) {
            fail(accessorName(index), "index " + std::to_string(value) + " lies beyond the " +
                                          std::to_string(vertexCount) + " vertices");
        }
        values.push_back(value);
    }
    return values;
}

}  // namespace pak
