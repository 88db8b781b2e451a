/*
 * Builds a glTF document while streaming its binary data to a BinarySink. Each accessor adds a
 * buffer view, which pads the sink to a 4-byte boundary, records the view's offset and writes its
 * bytes at once. Nodes, meshes, accessors, views, images and textures are kept only as
 * comma-joined JSON text, with counters giving the next index. Materials stay as json values
 * because setImage edits them later, so a material must be added before setImage names its index.
 * At the end, json() assembles the text, with one scene listing every node and one buffer whose
 * byteLength is the final offset.
 */
#include "export/gltf/GltfDocument.h"

#include <cstring>

#include "export/mesh/OutputMesh.h"

namespace pak {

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
    // This is only a view of the vector's storage, so the vector must still be alive when the sink
    // writes these bytes.
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

nlohmann::json vec3(const FrameVector& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

void append(std::string& array, const nlohmann::json& element) {
    // The first element starts the text and later ones are joined with ',': empty, then {a}, then
    // {b} gives "{a},{b}".
    if (!array.empty()) {
        array.push_back(',');
    }
    array += element.dump();
}

}  // namespace

size_t GltfDocument::addBufferView(std::string_view bytes, std::optional<int> target) {
    static constexpr char kZeros[4] = {};
    // Pads with zeros from the current offset: an offset of 6 gets 2 zero bytes and the view
    // starts at 8. The padding counts in offset_, and so in the buffer's byteLength.
    if (offset_ % 4 != 0) {
        size_t padding = 4 - offset_ % 4;
        sink_.write({kZeros, padding});
        offset_ += padding;
    }
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset_}, {"byteLength", bytes.size()}};
    if (target) {
        view["target"] = *target;
    }
    offset_ += bytes.size();
    append(bufferViewsText_, view);
    sink_.write(bytes);
    // Returns the index before the increment, so the first view is 0.
    return bufferViews_++;
}

size_t GltfDocument::addAccessor(std::string_view bytes, int target, int componentType,
                                 size_t count, const char* type, const FrameVector* min,
                                 const FrameVector* max) {
    nlohmann::json accessor = {{"bufferView", addBufferView(bytes, target)},
                               {"componentType", componentType},
                               {"count", count},
                               {"type", type}};
    // Only the position accessor passes both bounds.
    if (min && max) {
        accessor["min"] = vec3(*min);
        accessor["max"] = vec3(*max);
    }
    append(accessorsText_, accessor);
    return accessors_++;
}

size_t GltfDocument::addMaterial(const std::string& name, bool plain) {
    nlohmann::json pbr = {{"metallicFactor", 0}, {"roughnessFactor", 1}};
    if (plain) {
        // Only plain materials get a colour factor here; a non-plain one gets no factor.
        pbr["baseColorFactor"] = {0.8, 0.8, 0.8, 1.0};
    }
    materials_.push_back({{"name", name}, {"pbrMetallicRoughness", std::move(pbr)}});
    // The index is the material's position in materials_, which json() writes in the same order.
    return materials_.size() - 1;
}

void GltfDocument::addObject(const std::string& name, const OutputMesh& mesh,
                             const std::vector<size_t>& materials) {
    nlohmann::json node = {{"name", name}};
    // An object without primitives gets a node but no mesh, and meshes_ does not advance, so mesh
    // indices count only objects with triangles.
    if (!mesh.primitives.empty()) {
        nlohmann::json primitives = nlohmann::json::array();
        // `materials` is read in step with mesh.primitives, so it needs an entry for each
        // primitive.
        for (size_t i = 0; i < mesh.primitives.size(); ++i) {
            const OutputPrimitive& primitive = mesh.primitives[i];
            const size_t count = primitive.positions.size();
            // The views and the accessors come in the same order: positions, normals, texture
            // coordinates, indices.
            nlohmann::json entry = {
                {"attributes",
                 {{"POSITION", addAccessor(bytesOf(primitive.positions), kArrayBuffer, kFloat,
                                           count, "VEC3", &primitive.min, &primitive.max)},
                  {"NORMAL",
                   addAccessor(bytesOf(primitive.normals), kArrayBuffer, kFloat, count, "VEC3")},
                  {"TEXCOORD_0", addAccessor(bytesOf(primitive.texCoords), kArrayBuffer, kFloat,
                                             count, "VEC2")}}},
                {"material", materials[i]},
                {"mode", kTriangles}};
            // The test is on the vertex count, not the index count. Given indices below the vertex
            // count, 65535 vertices allow indices up to 65534, which fit in 16 bits.
            if (count <= 0xFFFF) {
                // shortIndices_ is reused across primitives, keeping its capacity. addAccessor
                // writes its bytes to the sink before the next assign overwrites them.
                shortIndices_.assign(primitive.indices.begin(), primitive.indices.end());
                entry["indices"] = addAccessor(bytesOf(shortIndices_), kElementArrayBuffer,
                                               kUnsignedShort, primitive.indices.size(), "SCALAR");
            } else {
                entry["indices"] = addAccessor(bytesOf(primitive.indices), kElementArrayBuffer,
                                               kUnsignedInt, primitive.indices.size(), "SCALAR");
            }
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
    // An empty uri embeds the PNG as a buffer view with no target and a mimeType; otherwise only
    // the uri is recorded and `png` goes unused.
    if (uri.empty()) {
        image["bufferView"] = addBufferView(png, std::nullopt);
        image["mimeType"] = "image/png";
    } else {
        image["uri"] = uri;
    }
    append(imagesText_, image);
    // Images and textures advance together, so texture n uses image n. Every texture names sampler
    // 0, which json() writes once any texture exists.
    append(texturesText_, {{"sampler", 0}, {"source", images_++}});
    // A second call for the same material replaces its texture reference; the earlier image and
    // texture stay in their arrays.
    materials_[material]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", textures_++}};
}

std::string GltfDocument::json(const std::string& generator, const std::string& bufferUri) const {
    std::string materials;
    for (const nlohmann::json& material : materials_) {
        append(materials, material);
    }
    nlohmann::json scene = nlohmann::json::object();
    // With no nodes, "nodes" is never created and the scene dumps as {}.
    for (size_t i = 0; i < nodes_; ++i) {
        scene["nodes"].push_back(i);
    }
    std::string text =
        "{\"asset\":" + nlohmann::json({{"version", "2.0"}, {"generator", generator}}).dump() +
        ",\"scene\":0,\"scenes\":[" + scene.dump() + "]";
    // Empty arrays are skipped, so a document without textures has no "textures" key at all.
    auto field = [&text](const char* name, const std::string& elements) {
        if (!elements.empty()) {
            text += std::string(",\"") + name + "\":[" + elements + "]";
        }
    };
    field("nodes", nodesText_);
    field("meshes", meshesText_);
    field("materials", materials);
    field("textures", texturesText_);
    field("images", imagesText_);
    if (textures_ > 0) {
        field("samplers", nlohmann::json({{"magFilter", kLinear},
                                          {"minFilter", kLinearMipmapLinear},
                                          {"wrapS", kRepeat},
                                          {"wrapT", kRepeat}})
                              .dump());
    }
    field("accessors", accessorsText_);
    field("bufferViews", bufferViewsText_);
    // The buffer is declared only once bytes were written, and it gets no uri when bufferUri is
    // empty, as for the GLB's own BIN chunk.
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

}  // namespace pak
