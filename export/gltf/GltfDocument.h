#pragma once

// A glTF 2.0 document built object by object. The binary data goes to a sink as it is made, so
// only the JSON text (a few hundred bytes per object) is kept; the whole group never is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pak {

struct FrameVector;
struct OutputMesh;

// Where the bytes of the document's one buffer go, in order.
class BinarySink {
  public:
    virtual ~BinarySink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class GltfDocument {
  public:
    explicit GltfDocument(BinarySink& sink) : sink_(sink) {}

    // A material named `name` (UTF-8), without an image until setImage; gives its index. A
    // plain one (for faces drawn untextured) is light grey.
    size_t addMaterial(const std::string& name, bool plain);
    // One node named `name` (UTF-8) and, when it has triangles, one mesh of the same name with
    // a primitive per entry of `mesh.primitives`, whose material is `materials[i]`.
    void addObject(const std::string& name, const OutputMesh& mesh,
                   const std::vector<size_t>& materials);
    // Gives material `material` the PNG `png` as base colour: in the buffer when `uri` is
    // empty, otherwise as the file that the relative URI `uri` names.
    void setImage(size_t material, const std::string& imageName, std::string_view png,
                  const std::string& uri);

    // The JSON text; `bufferUri` names the buffer's file (empty: the GLB's own BIN chunk).
    std::string json(const std::string& generator, const std::string& bufferUri) const;

  private:
    // Writes `bytes` as a buffer view (at a 4-byte boundary); gives the view's index.
    size_t addBufferView(std::string_view bytes, std::optional<int> target);
    // The same with an accessor of the view; gives the accessor's index.
    size_t addAccessor(std::string_view bytes, int target, int componentType, size_t count,
                       const char* type, const FrameVector* min = nullptr,
                       const FrameVector* max = nullptr);

    BinarySink& sink_;
    uint64_t offset_ = 0;
    size_t bufferViews_ = 0, accessors_ = 0, meshes_ = 0, nodes_ = 0, images_ = 0, textures_ = 0;
    // Each array as its JSON elements, comma-separated, so objects cost text only.
    std::string bufferViewsText_, accessorsText_, meshesText_, nodesText_, imagesText_,
        texturesText_;
    // Kept whole, as setImage adds to them.
    std::vector<nlohmann::json> materials_;
    std::vector<uint16_t> shortIndices_;  // a primitive's indices narrowed, kept for their room
};

}  // namespace pak
