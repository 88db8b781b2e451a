/*
 * Turns a loaded glTF model into a ModelScene. sceneOfModel first collects the decoded images and
 * the materials, then picks the root nodes and hands each to a single SceneBuilder. The builder's
 * walk visits nodes depth first and multiplies each node's local matrix onto its parent's. For
 * each mesh node, primitiveOf reads the attributes through GltfAccess and triangleList turns
 * strips and fans into plain triangles. place then moves positions and normals into world space,
 * reversing windings under a mirroring transform. The builder's visited_ flags are shared by all
 * roots, so a node reached twice anywhere in the walk is refused.
 */
#include "pack/GltfScene.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pak {

namespace {

// A column-major 4 x 4 matrix, as glTF stores one.
using Matrix = std::array<double, 16>;

// Each placement compares against this to skip its transform, and each walk starts from it as the
// root's parent matrix.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Returns a * b, both column-major: element (row, column) sits at column * 4 + row, so the sum
// runs along a's row and b's column. The product applies b first, then a, which is why the walk
// puts the parent on the left.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

// Gives the node's transform relative to its parent: the full matrix when glTF gives one, else
// translation * rotation * scale built in place. Each part is applied only when its vector has the
// expected size, so a node with none of them yields the identity.
Matrix localMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    Matrix m = kIdentity;
    if (node.rotation.size() == 4) {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2],
                     w = node.rotation[3];
        // This is the rotation matrix of the quaternion (x, y, z, w), written column by column to
        // match the column-major layout.
        m = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    // Scaling column j by scale[j] gives R * S: scale (2, 1, 1) doubles the first column, so the
    // model's x is stretched before it is rotated.
    if (node.scale.size() == 3) {
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                m[column * 4 + row] *= node.scale[static_cast<size_t>(column)];
            }
        }
    }
    // The translation fills the fourth column, which the rotation and scale above leave at 0, 0,
    // 0, 1.
    if (node.translation.size() == 3) {
        m[12] = node.translation[0], m[13] = node.translation[1], m[14] = node.translation[2];
    }
    return m;
}

// A world matrix prepared once per mesh node and applied to each of its primitives.
struct Placement {
    Matrix matrix;
    std::array<double, 9> normalMatrix;  // cofactors, signed so that directions keep their side
    bool mirrors = false;                // a negative determinant turns windings over
};

// Builds the cofactor matrix of the upper-left 3 x 3 block. That matrix equals the determinant
// times the inverse transpose, which keeps normals perpendicular to the surface under non-uniform
// scale. Negating it when the determinant is negative makes that factor positive, so normals stay
// on their side. Example: scale (-1, 1, 1) gives determinant -1 and cofactors diag(1, -1, -1),
// negated to diag(-1, 1, 1), which mirrors a normal's x as the position's x is mirrored.
Placement placementOf(const Matrix& m) {
    auto at = [&m](int row, int column) { return m[column * 4 + row]; };
    Placement placement{m, {}, false};
    std::array<double, 9>& c = placement.normalMatrix;  // row-major
    c[0] = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    c[1] = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    c[2] = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    c[3] = at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2);
    c[4] = at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0);
    c[5] = at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1);
    c[6] = at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1);
    c[7] = at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2);
    c[8] = at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0);
    // The determinant is expanded along row 0 with the cofactors just computed.
    const double determinant = at(0, 0) * c[0] + at(0, 1) * c[1] + at(0, 2) * c[2];
    placement.mirrors = determinant < 0;
    if (placement.mirrors) {
        for (double& value : c) {
            value = -value;
        }
    }
    return placement;
}

// Moves one primitive's vertices into world space. Indices change only under a mirror, and texture
// coordinates never change.
void place(const Placement& placement, ModelPrimitive& primitive) {
    // The identity leaves everything as read, so stored normals are not renormalized.
    if (placement.matrix == kIdentity) {
        return;
    }
    const Matrix& m = placement.matrix;
    // Each position is taken as a point (w = 1), so the translation in m[12..14] is added.
    for (std::array<float, 3>& p : primitive.positions) {
        const double x = p[0], y = p[1], z = p[2];
        for (int row = 0; row < 3; ++row) {
            p[static_cast<size_t>(row)] =
                static_cast<float>(m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]);
        }
    }
    const std::array<double, 9>& c = placement.normalMatrix;
    // Normals go through the cofactor matrix, without translation, and are then renormalized. A
    // normal that comes out with length 0, from a degenerate matrix or a stored zero normal, is
    // written as 0, 0, 0 rather than divided by zero.
    for (std::array<float, 3>& n : primitive.normals) {
        const double x = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
        const double y = c[3] * n[0] + c[4] * n[1] + c[5] * n[2];
        const double z = c[6] * n[0] + c[7] * n[1] + c[8] * n[2];
        const double length = std::sqrt(x * x + y * y + z * z);
        n = length > 0 ? std::array<float, 3>{static_cast<float>(x / length),
                                              static_cast<float>(y / length),
                                              static_cast<float>(z / length)}
                       : std::array<float, 3>{0, 0, 0};
    }
    // A mirror reverses each triangle's winding, so swapping the second and third corners of each
    // whole triangle restores the front face.
    if (placement.mirrors) {
        for (size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
            std::swap(primitive.indices[i + 1], primitive.indices[i + 2]);
        }
    }
}

// The corners of a strip or fan as a triangle list.
std::vector<uint32_t> triangleList(int mode, std::vector<uint32_t> corners) {
    const size_t n = corners.size();
    // A plain list only drops a trailing incomplete triangle: 7 corners keep 6.
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        corners.resize(n - n % 3);
        return corners;
    }
    std::vector<uint32_t> list;
    if (n < 3) {
        return list;
    }
    // A strip or fan of n corners yields n - 2 triangles, hence 3 * (n - 2) indices.
    list.reserve(3 * (n - 2));
    for (size_t i = 0; i + 2 < n; ++i) {
        if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // Each odd strip triangle has its last two corners swapped so that all triangles keep
            // one winding: corners 0..4 give (0, 1, 2), (1, 3, 2), (2, 3, 4).
            const bool odd = i % 2 == 1;
            list.insert(list.end(),
                        {corners[i], corners[odd ? i + 2 : i + 1], corners[odd ? i + 1 : i + 2]});
        } else {
            // The fan triangle (0, i + 1, i + 2) is written rotated as (i + 1, i + 2, 0), which
            // keeps its winding.
            list.insert(list.end(), {corners[i + 1], corners[i + 2], corners[0]});
        }
    }
    return list;
}

// Reached only for modes other than the three triangle modes, to name what is refused.
const char* modeName(int mode) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS:
            return "points";
        case TINYGLTF_MODE_LINE:
        case TINYGLTF_MODE_LINE_LOOP:
        case TINYGLTF_MODE_LINE_STRIP:
            return "lines";
        default:
            return "an unknown kind of primitive";
    }
}

// Walks the node tree of a scene and appends one ModelObject per mesh node or per named empty
// node. Because one builder serves every root, visited_ catches a node shared between roots as
// well as a cycle.
class SceneBuilder {
  public:
    SceneBuilder(const tinygltf::Model& model, const GltfAccess& access)
        : model_(model), access_(access), visited_(model.nodes.size(), false) {}

    void walk(int root, ModelScene& scene) {
        // An explicit stack keeps the tree's depth off the call stack; each entry carries the
        // world matrix of the node's parent.
        std::vector<std::pair<int, Matrix>> pending{{root, kIdentity}};
        while (!pending.empty()) {
            auto [index, parent] = pending.back();
            pending.pop_back();
            const std::string what = "node " + std::to_string(index);
            // Node indices come from the file, so each is range-checked before use.
            if (index < 0 || static_cast<size_t>(index) >= model_.nodes.size()) {
                access_.fail(what, "there is no such node");
            }
            // A node is marked before its children are pushed, so a cycle back to it, or a second
            // parent, is caught when it is popped again.
            if (visited_[static_cast<size_t>(index)]) {
                access_.fail(what, "the node is reached twice: the nodes do not form a tree");
            }
            visited_[static_cast<size_t>(index)] = true;
            const tinygltf::Node& node = model_.nodes[static_cast<size_t>(index)];
            // parent * local applies the node's own transform first, then its ancestors'.
            const Matrix world = multiply(parent, localMatrix(node));
            // A node is named by its name where it has one, as the user sees it in an editor.
            addObject(node, index, node.name.empty() ? what : "node \"" + node.name + "\"", world,
                      scene);
            // Children are pushed in reverse, so the first child is popped first and objects
            // follow the file's child order, depth first.
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
                pending.emplace_back(*child, world);
            }
        }
    }

  private:
    // What of a mesh node a package cannot hold and the packer leaves out: the animations that
    // move it, its skin, and attributes besides positions, normals and the first texture
    // coordinates.
    std::vector<std::string> ignoredOf(const tinygltf::Node& node, int index,
                                       const tinygltf::Mesh& mesh) const {
        std::vector<std::string> ignored;
        // An animation is listed once, by its name, when any of its channels targets this node's
        // index.
        for (const tinygltf::Animation& animation : model_.animations) {
            const bool movesIt = std::any_of(
                animation.channels.begin(), animation.channels.end(),
                [index](const tinygltf::AnimationChannel& c) { return c.target_node == index; });
            if (movesIt) {
                ignored.push_back("animation \"" + animation.name + "\"");
            }
        }
        if (node.skin >= 0) {
            ignored.push_back("skin");
        }
        // Attribute names and morph targets are gathered over all primitives, each listed once
        // however many primitives have it.
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            for (const auto& [name, accessor] : primitive.attributes) {
                if (name != "POSITION" && name != "NORMAL" && name != "TEXCOORD_0" &&
                    std::find(ignored.begin(), ignored.end(), name) == ignored.end()) {
                    ignored.push_back(name);
                }
            }
            if (!primitive.targets.empty() &&
                std::find(ignored.begin(), ignored.end(), "morph targets") == ignored.end()) {
                ignored.push_back("morph targets");
            }
        }
        return ignored;
    }

    void addObject(const tinygltf::Node& node, int index, const std::string& what,
                   const Matrix& world, ModelScene& scene) {
        if (node.mesh < 0) {
            // Cameras and lights are no objects; an empty node may stand for one without faces.
            if (node.camera < 0 && node.extensions.empty() && !node.name.empty()) {
                // Recorded with hasMesh false and no primitives; group choice gives such objects
                // no name to match.
                scene.objects.push_back({node.name, false, {}, {}});
            }
            return;
        }
        // A negative mesh was handled above, so only the upper bound is left to check.
        if (static_cast<size_t>(node.mesh) >= model_.meshes.size()) {
            access_.fail(what, "its mesh " + std::to_string(node.mesh) + " does not exist");
        }
        const tinygltf::Mesh& mesh = model_.meshes[static_cast<size_t>(node.mesh)];
        // The object takes the node's name and falls back to the mesh's.
        ModelObject object{node.name.empty() ? mesh.name : node.name, true, {}, {}};
        object.ignored = ignoredOf(node, index, mesh);
        // The placement is computed once for the node and applied to each primitive after it is
        // read.
        const Placement placement = placementOf(world);
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            object.primitives.push_back(
                primitiveOf(mesh.primitives[p], what + " primitive " + std::to_string(p)));
            place(placement, object.primitives.back());
        }
        scene.objects.push_back(std::move(object));
    }

    ModelPrimitive primitiveOf(const tinygltf::Primitive& source, const std::string& what) const {
        // A negative mode is taken as triangles, the glTF default.
        const int mode = source.mode < 0 ? TINYGLTF_MODE_TRIANGLES : source.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            access_.fail(what, std::string("it holds ") + modeName(mode) +
                                   ", and a package holds triangles only");
        }
        ModelPrimitive primitive;
        // A negative material leaves the primitive without one.
        if (source.material >= 0) {
            if (static_cast<size_t>(source.material) >= model_.materials.size()) {
                access_.fail(what,
                             "its material " + std::to_string(source.material) + " does not exist");
            }
            primitive.material = static_cast<size_t>(source.material);
        }
        auto attribute = [&source](const char* name) {
            auto found = source.attributes.find(name);
            return found == source.attributes.end() ? -1 : found->second;
        };
        // Positions are the one required attribute; their count is the vertex count that the other
        // attributes and every index are checked against.
        if (attribute("POSITION") < 0) {
            access_.fail(what, "it has no positions");
        }
        primitive.positions = access_.readVec3(attribute("POSITION"));
        const size_t count = primitive.positions.size();
        if (attribute("NORMAL") >= 0) {
            primitive.normals = access_.readVec3(attribute("NORMAL"));
        }
        if (attribute("TEXCOORD_0") >= 0) {
            primitive.texCoords = access_.readVec2(attribute("TEXCOORD_0"));
        }
        // Normals and texture coordinates may be absent (empty), but when present they need one
        // entry per position.
        if ((!primitive.normals.empty() && primitive.normals.size() != count) ||
            (!primitive.texCoords.empty() && primitive.texCoords.size() != count)) {
            access_.fail(what, "its attributes have different counts");
        }
        std::vector<uint32_t> corners;
        // Without an index accessor, vertices are used in order: 0, 1, ..., count - 1.
        if (source.indices >= 0) {
            corners = access_.readIndices(source.indices, count);
        } else {
            corners.resize(count);
            std::iota(corners.begin(), corners.end(), uint32_t{0});
        }
        primitive.indices = triangleList(mode, std::move(corners));
        return primitive;
    }

    const tinygltf::Model& model_;
    const GltfAccess& access_;
    std::vector<bool> visited_;
};

// Gives the model image behind a material's base colour texture, or none when there is no such
// texture or a link is out of range.
std::optional<size_t> baseColourImage(const tinygltf::Model& model,
                                      const tinygltf::Material& material) {
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    if (texture < 0 || static_cast<size_t>(texture) >= model.textures.size()) {
        return std::nullopt;
    }
    const int source = model.textures[static_cast<size_t>(texture)].source;
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) {
        return std::nullopt;
    }
    return static_cast<size_t>(source);
}

}  // namespace

ModelScene sceneOfModel(const tinygltf::Model& model, std::vector<std::optional<ModelImage>> images,
                        const GltfAccess& access) {
    ModelScene scene;
    // Maps a model image index to its place in scene.images; SIZE_MAX marks an image that was not
    // decoded. Example: images {A, none, B} give slots {0, SIZE_MAX, 1}.
    std::vector<size_t> imageSlot(images.size(), SIZE_MAX);
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i]) {
            // images is indexed like model.images, so the model's image name is carried onto the
            // decoded image.
            images[i]->name = model.images[i].name;
            imageSlot[i] = scene.images.size();
            scene.images.push_back(std::move(*images[i]));
        }
    }
    for (const tinygltf::Material& material : model.materials) {
        std::optional<size_t> image = baseColourImage(model, material);
        // A material whose texture image failed to decode is refused, not packed without it.
        if (image && imageSlot[*image] == SIZE_MAX) {
            access.fail("material " + material.name, "its image could not be read");
        }
        ModelMaterial taken{material.name,
                            image ? std::optional<size_t>(imageSlot[*image]) : std::nullopt};
        const std::vector<double>& factor = material.pbrMetallicRoughness.baseColorFactor;
        // Only as many factor entries as both arrays hold are copied; each is clamped to 0..1, and
        // a NaN or infinite entry becomes 1.
        for (size_t k = 0; k < taken.baseColour.size() && k < factor.size(); ++k) {
            taken.baseColour[k] = std::isfinite(factor[k]) ? std::clamp(factor[k], 0.0, 1.0) : 1.0;
        }
        scene.materials.push_back(std::move(taken));
    }

    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // The default scene is used when it names a valid scene, else the first.
        const size_t chosen =
            model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()
                ? static_cast<size_t>(model.defaultScene)
                : 0;
        roots = model.scenes[chosen].nodes;
    } else {
        // Without scenes, each node that no node lists as a child is a root. Out-of-range child
        // indices are skipped here and left for the walk to refuse.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const tinygltf::Node& node : model.nodes) {
            for (int child : node.children) {
                if (child >= 0 && static_cast<size_t>(child) < isChild.size()) {
                    isChild[static_cast<size_t>(child)] = true;
                }
            }
        }
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            if (!isChild[i]) {
                roots.push_back(static_cast<int>(i));
            }
        }
    }
    SceneBuilder builder(model, access);
    for (int root : roots) {
        builder.walk(root, scene);
    }
    return scene;
}

}  // namespace pak
