/*
 * Resolves each texture slot of an object mesh against the package's texture list once, and turns
 * the polygon faults counted per kind into warning lines. The constructor keeps, for each slot,
 * the texture entry matched by name without regard to case and the fault a polygon using that slot
 * gets. lines writes one sentence per counted kind naming the count, the first polygon, its
 * offset, the problem and what becomes of the polygons.
 */
#include "model/PolygonPlacement.h"

namespace pak {

PolygonPlacement::PolygonPlacement(const ObjectMesh& mesh, const TextureList* textures)
    : mesh_(mesh) {
    slotFaults_.reserve(mesh.textures.size());
    textures_.reserve(mesh.textures.size());
    for (size_t slot = 0; slot < mesh.textures.size(); ++slot) {
        const std::string_view name = mesh.textureName(slot);
        const TextureListEntry* texture = textures ? textures->findIgnoringCase(name) : nullptr;
        PolygonFault fault = PolygonFault::None;
        // An empty name is EmptyTextureEntry even with a list; without a list, a named slot gets
        // no fault and a null texture.
        if (name.empty()) {
            fault = PolygonFault::EmptyTextureEntry;
        } else if (textures && !texture) {
            fault = PolygonFault::UnknownTexture;
        }
        slotFaults_.push_back(fault);
        textures_.push_back(texture);
    }
}

namespace {

// The kWords table is indexed by PolygonFault's numeric value, so its rows follow the enum's
// order, with empty rows for the two kinds that give no warning.
struct KindWords {
    const char* one;   // what one polygon of the kind does
    const char* many;  // what several do
    const char* itBecomes;
    const char* theyBecome;
};

// By PolygonFault; None and EmptyTextureEntry give no warning.
constexpr KindWords kWords[kPolygonFaultKinds] = {
    {},
    {},
    {"names no texture of the table", "name no texture of the table", "it is drawn untextured",
     "they are drawn untextured"},
    {"names a texture the package does not have", "name a texture the package does not have",
     "it is drawn untextured", "they are drawn untextured"},
    {"has a vertex or normal reference that is no whole record",
     "have a vertex or normal reference that is no whole record", "it is left out",
     "they are left out"},
    {"does not name three different vertices", "do not name three different vertices",
     "it has no area and is left out", "they have no area and are left out"},
};

// What the first polygon of a kind shows, after its place.
std::string firstProblem(const ObjectMesh& mesh, PolygonFault fault, size_t polygonIndex) {
    switch (fault) {
        case PolygonFault::TextureOutsideTable:
            return ": " + polygonReferenceProblem(mesh, polygonIndex, PolygonReferences::Texture);
        case PolygonFault::UnresolvedReference:
            return ": " + polygonReferenceProblem(mesh, polygonIndex, PolygonReferences::Corners);
        case PolygonFault::UnknownTexture: {
            // The texture reference is a byte offset into the 28-byte-entry texture table: a
            // reference of 56 gives slot 2.
            const int32_t slot =
                mesh.polygons[polygonIndex].textureRef / pak::kObjectTextureEntrySize;
            return ": \"" + std::string(mesh.textureName(static_cast<size_t>(slot))) + "\"";
        }
        default:
            return {};
    }
}

}  // namespace

std::vector<std::string> PolygonFaults::lines(const ObjectMesh& mesh) const {
    std::vector<std::string> lines;
    for (size_t k = 0; k < kinds_.size(); ++k) {
        const auto fault = static_cast<PolygonFault>(k);
        const Kind& kind = kinds_[k];
        // Kinds with no polygons, and the two with no wording, give no line.
        if (kind.count == 0 || fault == PolygonFault::None ||
            fault == PolygonFault::EmptyTextureEntry) {
            continue;
        }
        const bool one = kind.count == 1;
        const KindWords& words = kWords[k];
        // The offset is that of the first faulty record: polygonOffset 1000 and first index 3 give
        // 1096, shown as "polygon 4" because the number is 1-based.
        const int64_t offset =
            mesh.polygonOffset + static_cast<int64_t>(kind.first) * pak::kPolygonRecordSize;
        // One polygon gives a line like label ("name"): 1 polygon names no texture of the table
        // (first: polygon 4 at offset 1096: ...); it is drawn untextured.
        lines.push_back(mesh.label + " (\"" + std::string(mesh.name()) +
                        "\"): " + std::to_string(kind.count) + (one ? " polygon " : " polygons ") +
                        (one ? words.one : words.many) + " (first: polygon " +
                        std::to_string(kind.first + 1) + " at offset " + std::to_string(offset) +
                        firstProblem(mesh, fault, kind.first) + "); " +
                        (one ? words.itBecomes : words.theyBecome));
    }
    return lines;
}

}  // namespace pak
