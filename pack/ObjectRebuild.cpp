/*
 * Turns one model object's triangles into the byte blocks of a package object: vertex records,
 * normal records, polygon records and a texture table. Two RecordTable instances give each
 * distinct vertex key (x, y, z, u, v) and normal key (three values) one record and hand back its
 * byte offset, copying an original record of the same key where one exists so its other bytes
 * survive. Original polygons are keyed by their sorted corners so that a rebuilt triangle with the
 * same corners keeps the original's first value. Each triangle appends eight 32-bit values: that
 * first value, its texture slot offset, three vertex offsets and three normal offsets.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "model/OutputFrame.h"
#include "pack/ObjectConversion.h"
#include "util/Errors.h"

namespace pak {

namespace {

struct KeyHash {
    template <size_t N>
    size_t operator()(const std::array<int32_t, N>& key) const {
        size_t hash = 0;
        for (int32_t value : key) {
            // The cast to uint32_t adds a negative value as its 32-bit pattern rather than
            // sign-extending it, and the values are folded in order, so the same values in another
            // order hash differently.
            hash = hash * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(value);
        }
        return hash;
    }
};

// Records made once per distinct key, each starting from the original record of the same key
// where there is one (so its unread fields stay) and from zeros otherwise.
template <size_t N>
class RecordTable {
  public:
    // Indexes each whole record of `original` by the key read at its value offsets; trailing bytes
    // too few for a record are ignored.
    RecordTable(size_t recordSize, std::string_view original, size_t valuesAt)
        : recordSize_(recordSize) {
        for (size_t at = 0; at + recordSize <= original.size(); at += recordSize) {
            std::array<int32_t, N> key{};
            for (size_t i = 0; i < N; ++i) {
                key[i] = int32At(original, at + offsetOf(i, valuesAt));
            }
            // The views point into `original`, which must outlive the table; for a duplicate key
            // emplace keeps the first record.
            originals_.emplace(key, original.substr(at, recordSize));
        }
        valuesAt_ = valuesAt;
    }

    // The byte offset of the record for `key`, made when it is new.
    int32_t referenceTo(const std::array<int32_t, N>& key, const FaultPlace& where) {
        // The emplace inserts a placeholder offset of 0 only for a new key; a known key returns
        // its stored offset, so each key is appended exactly once.
        auto [found, isNew] = made_.emplace(key, static_cast<int32_t>(0));
        if (isNew) {
            // Checked before the offset is cast to int32_t, so a stored offset always fits.
            if (bytes_.size() + recordSize_ > INT32_MAX) {
                throw formatLimit(where, "its records do not fit in 32-bit offsets");
            }
            // The record's offset is the byte count before it is appended, e.g. the third new
            // 40-byte record lies at 80.
            found->second = static_cast<int32_t>(bytes_.size());
            auto original = originals_.find(key);
            const size_t at = bytes_.size();
            if (original != originals_.end()) {
                bytes_ += original->second;
            } else {
                // A new record is zeroed and only its key values written, e.g. vertex key (1, 2,
                // 3, 10, 20) puts 1, 2, 3 at bytes 0, 4, 8 and 10, 20 at 32, 36.
                bytes_.append(recordSize_, '\0');
                for (size_t i = 0; i < N; ++i) {
                    putInt32(bytes_, at + offsetOf(i, valuesAt_), key[i]);
                }
            }
        }
        return found->second;
    }

    // Moves the bytes out, so it belongs after the last referenceTo.
    std::string take() { return std::move(bytes_); }

  private:
    // Vertex records hold x, y, z at 0 and u, v at 32; the other records their values from 0.
    static size_t offsetOf(size_t i, size_t texCoordsAt) {
        // With texCoordsAt 32, i = 3 gives 32 and i = 4 gives 36; with 0 every value lies at 4 * i
        // (normals at 0, 4, 8).
        return i < 3 || texCoordsAt == 0 ? 4 * i : texCoordsAt + 4 * (i - 3);
    }

    size_t recordSize_;
    size_t valuesAt_ = 0;
    std::unordered_map<std::array<int32_t, N>, std::string_view, KeyHash> originals_;
    std::unordered_map<std::array<int32_t, N>, int32_t, KeyHash> made_;
    std::string bytes_;
};

using Corner = PackageCorner;
using PolygonKey = std::array<int32_t, 15>;

// The corners of a polygon in an order of their own, so that any turn or winding meets.
PolygonKey polygonKey(std::array<Corner, 3> corners) {
    // Sorting makes every rotation and both windings of the same three corners give one key; the
    // key holds corner c at values 5c to 5c + 4.
    std::sort(corners.begin(), corners.end());
    PolygonKey key{};
    for (size_t c = 0; c < 3; ++c) {
        std::copy(corners[c].begin(), corners[c].end(),
                  key.begin() + static_cast<std::ptrdiff_t>(5 * c));
    }
    return key;
}

// The slot of the object's texture table for a texture name (none: an empty slot), appended
// when the table has none.
int32_t slotFor(std::string& table, const std::optional<std::string>& name) {
    // The first pass wants an exact name, the second letters of either case alike; an absent name
    // matches only a slot whose first byte is NUL, and only in the first pass, as the test below
    // discards its second-pass match.
    const size_t slots = table.size() / pak::kObjectTextureEntrySize;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t s = 0; s < slots; ++s) {
            const std::string_view entry(table.data() + s * pak::kObjectTextureEntrySize,
                                         pak::kTextureNameSize);
            const std::string_view entryName = entry.substr(0, entry.find('\0'));
            const bool matches =
                !name ? entry.front() == '\0'
                : pass == 0
                    ? entryName == *name
                    : std::equal(entryName.begin(), entryName.end(), name->begin(), name->end(),
                                 [](char a, char b) { return std::toupper(a) == std::toupper(b); });
            if (matches && (name || pass == 0)) {
                // The result is a byte offset into the table, not a slot number.
                return static_cast<int32_t>(s * pak::kObjectTextureEntrySize);
            }
        }
    }
    // Nothing matched, so a new slot is appended; its offset is the old slot count times the entry
    // size.
    table += objectTextureSlot(name.value_or(""));
    return static_cast<int32_t>(slots * pak::kObjectTextureEntrySize);
}

// The face's own normal, for corners the model gives none.
std::array<float, 3> faceNormalOf(const ModelPrimitive& primitive, size_t triangle) {
    std::array<FrameVector, 3> p;
    for (size_t c = 0; c < 3; ++c) {
        const auto& q = primitive.positions[primitive.indices[3 * triangle + c]];
        p[c] = {q[0], q[1], q[2]};
    }
    // When faceNormal gives no value, the up vector (0, 1, 0) is used.
    const FrameVector n = faceNormal(p[0], p[1], p[2]).value_or(FrameVector{0, 1, 0});
    return {n.x, n.y, n.z};
}

}  // namespace

PackedObject rebuildObject(const ModelObject& object, const ModelScene& scene,
                           const OriginalObject* original, std::string_view nameField,
                           const ObjectFrame& frame, const FaultPlace& where) {
    PackedObject packed;
    packed.nameField = std::string(nameField);
    // A new object (no original) starts with empty leading bytes, header values, texture table and
    // block order.
    if (original) {
        packed.leading = original->leading;
        packed.headerValues = original->mesh.headerValues;
        packed.textureTable = original->textureTable;
        packed.blockOrder = original->blockOrder;
    }
    const std::string_view none;
    // Vertex keys have five values with u and v at 32; normal keys three values from 0.
    RecordTable<5> vertices(pak::kVertexRecordSize, original ? original->vertices : none, 32);
    RecordTable<3> normals(pak::kNormalRecordSize, original ? original->normals : none, 0);
    // A polygon keeps its first, unread value when its corners are an original polygon's.
    std::unordered_map<PolygonKey, int32_t, KeyHash> firstValues;
    if (original) {
        const ObjectMesh& mesh = original->mesh;
        // Polygons whose indices cannot be found are skipped and so keep no first value; for
        // duplicate corner sets emplace keeps the earliest polygon's value.
        for (size_t p = 0; p < mesh.polygons.size(); ++p) {
            const std::optional<PolygonIndices> indices = findPolygonIndices(mesh, p);
            if (!indices) {
                continue;
            }
            std::array<Corner, 3> corners{};
            for (size_t c = 0; c < 3; ++c) {
                const VertexRecord& v = mesh.vertices[static_cast<size_t>(indices->vertices[c])];
                corners[c] = {v.x, v.y, v.z, v.u, v.v};
            }
            firstValues.emplace(polygonKey(corners),
                                int32At(original->polygons, p * pak::kPolygonRecordSize));
        }
    }
    std::string polygons;
    for (const ModelPrimitive& primitive : object.primitives) {
        // The slot is found once per primitive, so all its triangles share it, and an unknown
        // texture name is added to the table only once.
        const int32_t textureRef = slotFor(packed.textureTable, slotName(scene, primitive, where));
        for (size_t t = 0; t < primitive.indices.size() / 3; ++t) {
            std::array<int32_t, 3> vertexRefs{}, normalRefs{};
            const std::array<Corner, 3> corners = packageCorners(primitive, t, frame, where);
            std::optional<std::array<float, 3>> faceNormal;
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t index = primitive.indices[3 * t + c];
                vertexRefs[c] = vertices.referenceTo(corners[c], where);
                std::array<float, 3> n{0, 0, 0};
                // A missing or all-zero normal falls back to the face normal, computed once per
                // triangle however many corners need it.
                if (!primitive.normals.empty()) {
                    n = primitive.normals[index];
                }
                if (n == std::array<float, 3>{0, 0, 0}) {
                    if (!faceNormal) {
                        faceNormal = faceNormalOf(primitive, t);
                    }
                    n = *faceNormal;
                }
                normalRefs[c] = normals.referenceTo(frame.normal(n, where), where);
            }
            auto first = firstValues.find(polygonKey(corners));
            // 0 when no original polygon has the same corners.
            appendInt32(polygons, first == firstValues.end() ? 0 : first->second);
            appendInt32(polygons, textureRef);
            for (int32_t ref : vertexRefs) {
                appendInt32(polygons, ref);
            }
            for (int32_t ref : normalRefs) {
                appendInt32(polygons, ref);
            }
            // Checked after each triangle, so the polygon block never grows past one record beyond
            // the 32-bit limit unnoticed.
            if (polygons.size() > INT32_MAX) {
                throw formatLimit(where, "too many polygons for 32-bit offsets");
            }
        }
    }
    packed.vertices = vertices.take();
    packed.normals = normals.take();
    packed.polygons = std::move(polygons);
    return packed;
}

}  // namespace pak
