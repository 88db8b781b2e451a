#pragma once

// A glTF model as the packer takes it: every mesh node's triangles in the output frame of the
// modern exports (the node's world transform applied), its materials and their images. Nothing
// of the glTF reader shows through; the arrays are checked against their buffers once, when the
// scene is made.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/PngCoding.h"

namespace pak {

// A base-colour image as decoded, paletted or RGBA.
struct ModelImage : PngImage {
    std::string name{};  // UTF-8, as the model names it; given after decoding
};

struct ModelMaterial {
    std::string name;  // UTF-8
    std::optional<size_t> image;
};

// An attribute's values: read in place from the model's bytes where they lie there as the
// packer takes them (packed, aligned floats), otherwise a copy of their own. A model of a
// million triangles then needs no second copy of its vertices.
template <typename T>
class AttributeValues {
  public:
    AttributeValues() = default;
    AttributeValues(std::vector<T> values) : owned_(std::move(values)) { point(); }
    // Values in bytes that ModelScene::bytes keeps.
    static AttributeValues inPlace(const T* first, size_t count) {
        AttributeValues values;
        values.data_ = first;
        values.size_ = count;
        values.inPlace_ = true;
        return values;
    }
    AttributeValues(AttributeValues&& other) noexcept { *this = std::move(other); }
    AttributeValues& operator=(AttributeValues&& other) noexcept {
        owned_ = std::move(other.owned_);
        inPlace_ = other.inPlace_;
        data_ = other.data_;
        size_ = other.size_;
        if (!inPlace_) {
            point();
        }
        other.owned_.clear();
        other.point();
        return *this;
    }
    AttributeValues(const AttributeValues&) = delete;
    AttributeValues& operator=(const AttributeValues&) = delete;

    const T& operator[](size_t i) const { return data_[i]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // The values to change, copied out of the model's bytes first.
    std::vector<T>& own() {
        if (inPlace_) {
            owned_.assign(data_, data_ + size_);
            inPlace_ = false;
        }
        point();
        return owned_;
    }

  private:
    void point() {
        inPlace_ = false;
        data_ = owned_.data();
        size_ = owned_.size();
    }

    std::vector<T> owned_;
    bool inPlace_ = false;
    const T* data_ = nullptr;
    size_t size_ = 0;
};

// One triangle list of a node: the vertices attribute by attribute, three indices a triangle,
// wound counter-clockwise seen from the front.
struct ModelPrimitive {
    std::optional<size_t> material;
    AttributeValues<std::array<float, 3>> positions;
    AttributeValues<std::array<float, 3>> normals;    // unit length; empty when the model has none
    AttributeValues<std::array<float, 2>> texCoords;  // origin top left; empty when none
    std::vector<uint32_t> indices;
};

struct ModelObject {
    std::string name;  // UTF-8: the node's name, or its mesh's when the node has none
    bool hasMesh = false;
    std::vector<ModelPrimitive> primitives;

    size_t triangles() const {
        size_t count = 0;
        for (const ModelPrimitive& primitive : primitives) {
            count += primitive.indices.size() / 3;
        }
        return count;
    }
};

struct ModelScene {
    std::vector<ModelObject> objects;  // in the order of the scene's nodes, depth first
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    // The model's bytes that attributes are read from in place, kept as long as the scene.
    std::shared_ptr<const void> bytes;
};

}  // namespace pak
