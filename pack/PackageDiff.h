#pragma once

// What differs between two packages, compared as pack compares a model with its original: the
// objects of a group matched by name (PackNames), each pair's triangles taken in the export's
// order with their corners in any turn or winding (ObjectConversion). What the export does not
// show (where a record lies, records shared between groups, the order of the texture list) is
// layout, not a difference.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pak {

class PakReader;

// A value read from both packages that differs: its name and both values as text (names in
// UTF-8, quoted).
struct ValueChange {
    std::string what;
    std::string before;
    std::string after;

    bool operator==(const ValueChange&) const = default;
};

// How many of `of` things differ.
struct Count {
    size_t differ = 0;
    size_t of = 0;
};

struct ObjectChange {
    enum class Kind { Added, Removed, Changed };

    Kind kind = Kind::Changed;
    std::string name;                 // the name field as matched, in UTF-8
    std::optional<size_t> rowBefore;  // 0-based rows in the group's list
    std::optional<size_t> rowAfter;

    // Added or removed: the object's size.
    size_t vertices = 0;
    size_t polygons = 0;

    // Changed. The triangles are compared one by one when both objects have as many as the
    // export writes; otherwise only the positions that no longer occur are counted, and
    // uv and normals are not compared (`pairwise` false).
    bool pairwise = true;
    Count positions;            // the earlier object's vertices whose position moved
    double largestMove = 0;     // in package units; pairwise only
    Count texCoords;            // the earlier object's vertices whose uv changed
    Count normals;              // the earlier object's normals turned by more than 0.1 degree
    Count polygonsChanged;      // of the earlier object's polygons
    size_t polygonsAfter = 0;   // the later object's polygon count
    size_t textureChanges = 0;  // polygons that show another texture (pairwise only)
    // The textures the object's polygons name, before and after, when they are not the same.
    std::vector<std::string> texturesBefore;
    std::vector<std::string> texturesAfter;
    std::vector<ValueChange> values;  // header, list entry and texture slot values

    bool geometryChanged() const;
};

struct GroupChange {
    enum class Kind { Added, Removed, Changed };

    Kind kind = Kind::Changed;
    int groupNo = 0;                  // 0-based, as --group counts
    size_t objects = 0;               // added or removed: how many objects it has
    std::vector<ValueChange> values;  // the list's own values
    std::vector<ObjectChange> changes;
};

struct TextureChange {
    enum class Kind { Added, Removed, Changed };

    Kind kind = Kind::Changed;
    std::string name;  // UTF-8
    int widthBefore = 0, heightBefore = 0;
    int widthAfter = 0, heightAfter = 0;
    // Changed and of one size: the pixels whose colour differs.
    std::optional<Count> pixels;
    Count palette;  // of the 256 colours
    std::vector<ValueChange> values;
};

struct PackageDiff {
    std::vector<ValueChange> header;
    std::vector<GroupChange> groups;  // only the groups with a change
    std::vector<TextureChange> textures;
    bool sameBytes = false;
    std::optional<int16_t> groupNo;  // the one group compared; none for every group

    bool sameModel() const { return header.empty() && groups.empty() && textures.empty(); }
};

// Compares the packages read through `before` and `after`: every group, or only `groupNo`. Throws
// a PakError for a package that cannot be read, and a wrong request for a group that neither
// package has.
PackageDiff diffPackages(PakReader& before, PakReader& after, std::optional<int16_t> groupNo);

}  // namespace pak
