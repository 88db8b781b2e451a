#include "export/gltf/GltfDocument.h"

#include <cstring>

#include "export/mesh/OutputMesh.h"

namespace {

constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kTriangles = 4;
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497;

template <typename T>
std::string_view bytesOf(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

nlohmann::json vec3(const FrameVector& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

void GltfDocument::append(std::string& array, const nlohmann::json& element) {
    if (!array.empty()) {
        array.push_back(',');
    }
    array += element.dump();
}

// Pads the buffer to a 4-byte boundary and records a view of `length` bytes from there.
size_t GltfDocument::beginView(uint64_t length, std::optional<int> target) {
    static constexpr char kZeros[4] = {};
    if (offset_ % 4 != 0) {
        size_t padding = 4 - offset_ % 4;
        sink_.write({kZeros, padding});
        offset_ += padding;
    }
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset_}, {"byteLength", length}};
    if (target) {
        view["target"] = *target;
    }
    offset_ += length;
    append(bufferViewsText_, view);
    return bufferViews_++;
}

size_t GltfDocument::addBufferView(std::string_view bytes, std::optional<int> target) {
    size_t view = beginView(bytes.size(), target);
    sink_.write(bytes);
    return view;
}

size_t GltfDocument::addAccessor(size_t bufferView, int componentType, size_t count,
                                 const char* type, const nlohmann::json* min,
                                 const nlohmann::json* max) {
    nlohmann::json accessor = {{"bufferView", bufferView},
                               {"componentType", componentType},
                               {"count", count},
                               {"type", type}};
    if (min && max) {
        accessor["min"] = *min;
        accessor["max"] = *max;
    }
    append(accessorsText_, accessor);
    return accessors_++;
}

size_t GltfDocument::addMaterial(const std::string& name, bool plain) {
    nlohmann::json pbr = {{"metallicFactor", 0}, {"roughnessFactor", 1}};
    if (plain) {
        pbr["baseColorFactor"] = {0.8, 0.8, 0.8, 1.0};
    }
    materials_.push_back({{"name", name}, {"pbrMetallicRoughness", std::move(pbr)}});
    return materials_.size() - 1;
}

void GltfDocument::addObject(const std::string& name, const OutputMesh& mesh,
                             const std::vector<size_t>& materials) {
    nlohmann::json node = {{"name", name}};
    if (!mesh.primitives.empty()) {
        nlohmann::json primitives = nlohmann::json::array();
        for (size_t i = 0; i < mesh.primitives.size(); ++i) {
            const OutputPrimitive& primitive = mesh.primitives[i];
            const size_t count = primitive.positions.size();
            nlohmann::json min = vec3(primitive.min), max = vec3(primitive.max);
            const bool shortIndices = count <= 0xFFFF;
            const int indexType = shortIndices ? kUnsignedShort : kUnsignedInt;
            const size_t positionView = addBufferView(bytesOf(primitive.positions), kArrayBuffer);
            const size_t normalView = addBufferView(bytesOf(primitive.normals), kArrayBuffer);
            const size_t texCoordView = addBufferView(bytesOf(primitive.texCoords), kArrayBuffer);
            size_t indexView;
            if (shortIndices) {
                shortIndices_.assign(primitive.indices.begin(), primitive.indices.end());
                indexView = addBufferView(bytesOf(shortIndices_), kElementArrayBuffer);
            } else {
                indexView = addBufferView(bytesOf(primitive.indices), kElementArrayBuffer);
            }
            size_t position = addAccessor(positionView, kFloat, count, "VEC3", &min, &max);
            size_t normal = addAccessor(normalView, kFloat, count, "VEC3");
            size_t texCoord = addAccessor(texCoordView, kFloat, count, "VEC2");
            size_t indices = addAccessor(indexView, indexType, primitive.indices.size(), "SCALAR");
            nlohmann::json entry = {
                {"attributes",
                 {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", texCoord}}},
                {"indices", indices},
                {"material", materials[i]},
                {"mode", kTriangles}};
            primitives.push_back(std::move(entry));
        }
        append(meshesText_, {{"name", name}, {"primitives", std::move(primitives)}});
        node["mesh"] = meshes_++;
    }
    append(nodesText_, node);
    ++nodes_;
}

void GltfDocument::setImage(size_t material, const std::string& imageName, std::string_view png,
                            const std::string& uri) {
    nlohmann::json image = {{"name", imageName}};
    if (uri.empty()) {
        image["bufferView"] = addBufferView(png, std::nullopt);
        image["mimeType"] = "image/png";
    } else {
        image["uri"] = uri;
    }
    images_.push_back(std::move(image));
    textures_.push_back({{"sampler", 0}, {"source", images_.size() - 1}});
    materials_[material]["pbrMetallicRoughness"]["baseColorTexture"] = {
        {"index", textures_.size() - 1}};
}

std::string GltfDocument::json(const std::string& generator, const std::string& bufferUri) const {
    auto list = [](const std::vector<nlohmann::json>& elements) {
        std::string text;
        for (const nlohmann::json& element : elements) {
            text += (text.empty() ? "" : ",") + element.dump();
        }
        return text;
    };
    std::string text =
        "{\"asset\":" + nlohmann::json({{"version", "2.0"}, {"generator", generator}}).dump();
    std::string sceneNodes;
    for (size_t i = 0; i < nodes_; ++i) {
        sceneNodes += (i > 0 ? "," : "") + std::to_string(i);
    }
    text += ",\"scene\":0,\"scenes\":[{";
    text += nodes_ > 0 ? "\"nodes\":[" + sceneNodes + "]" : "";
    text += "}]";
    auto field = [&text](const char* name, const std::string& elements) {
        if (!elements.empty()) {
            text += std::string(",\"") + name + "\":[" + elements + "]";
        }
    };
    field("nodes", nodesText_);
    field("meshes", meshesText_);
    field("materials", list(materials_));
    field("textures", list(textures_));
    field("images", list(images_));
    if (!textures_.empty()) {
        field("samplers", nlohmann::json({{"magFilter", kLinear},
                                          {"minFilter", kLinearMipmapLinear},
                                          {"wrapS", kRepeat},
                                          {"wrapT", kRepeat}})
                              .dump());
    }
    field("accessors", accessorsText_);
    field("bufferViews", bufferViewsText_);
    if (offset_ > 0) {
        nlohmann::json buffer = {{"byteLength", offset_}};
        if (!bufferUri.empty()) {
            buffer["uri"] = bufferUri;
        }
        field("buffers", buffer.dump());
    }
    text += "}";
    return text;
}
