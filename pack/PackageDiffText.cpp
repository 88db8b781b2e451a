/*
 * Turns a PackageDiff into readable lines in two forms. diffLines gives one summary line per
 * changed header value, group, object and texture, each prefixed with where it sits.
 * diffDetailLines gives a heading per item, followed by indented lines with one count or value
 * each. Both walk the diff in the same order (header values, then groups with their objects, then
 * textures) and build their text from the helpers in the anonymous namespace. The closing line
 * comes from sameModelLine: diffLines adds it only when the diff reports the same model, while
 * diffDetailLines always ends with either it or "The packages differ".
 */
#include "pack/PackageDiffText.h"

#include <cmath>
#include <sstream>

namespace pak {

namespace {

// Formats one value change as "what: before -> after", using the stored texts as they are; a value
// "scale" going from 1 to 2 reads "scale: 1 -> 2".
std::string changeText(const ValueChange& change) {
    return change.what + ": " + change.before + " -> " + change.after;
}

// "1 polygon", "3 polygons".
std::string counted(size_t count, const char* one, const char* more) {
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// Joins the names in order with ", " between them, or gives the word "none" for an empty list, so
// an object without textures still reads "textures none".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "none" : text;
}

// "12 of 40 positions moved", or "positions unchanged".
std::string countText(const Count& count, const std::string& things, const std::string& verb) {
    // Zero differences collapse to the short "<things> unchanged" form instead of "0 of N <things>
    // <verb>".
    if (count.differ == 0) {
        return things + " unchanged";
    }
    return std::to_string(count.differ) + " of " + std::to_string(count.of) + " " + things + " " +
           verb;
}

// Builds one summary line per object change. Added and removed objects give only their sizes, plus
// the textures they use when added. A changed object gathers parts into "changed <name>: part,
// part, ...".
std::string objectText(const ObjectChange& change) {
    using Kind = ObjectChange::Kind;
    if (change.kind != Kind::Changed) {
        std::string text = (change.kind == Kind::Added ? "added " : "removed ") + change.name +
                           ": " + counted(change.vertices, "vertex", "vertices") + ", " +
                           counted(change.polygons, "polygon", "polygons");
        if (change.kind == Kind::Added) {
            text += ", textures " + joined(change.texturesAfter);
        }
        return text;
    }
    std::vector<std::string> parts;
    // When the change is not pairwise, the line gives only the polygon count before and after,
    // with polygonsChanged.of serving as the count before, and how many old positions no longer
    // occur.
    if (!change.pairwise) {
        parts.push_back(std::to_string(change.polygonsChanged.of) + " -> " +
                        std::to_string(change.polygonsAfter) + " polygons");
        parts.push_back(change.positions.differ == 0
                            ? "every position still occurs"
                            : std::to_string(change.positions.differ) + " of " +
                                  std::to_string(change.positions.of) +
                                  " positions no longer occur");
    } else if (change.geometryChanged()) {
        std::string positions = countText(change.positions, "positions", "moved");
        // The largest move is appended only when something moved; 3 of 8 positions with
        // largestMove 0.5 read "3 of 8 positions moved (largest 0.5 units)".
        if (change.positions.differ > 0) {
            positions += " (largest " + unitsText(change.largestMove) + " units)";
        }
        parts.push_back(positions);
        parts.push_back(countText(change.texCoords, "uv", "changed"));
        parts.push_back(countText(change.normals, "normals", "turned"));
        parts.push_back(countText(change.polygonsChanged, "polygons", "differ"));
        if (change.textureChanges > 0) {
            parts.push_back(std::to_string(change.textureChanges) +
                            " polygons show another texture");
        }
    }
    // Texture names appear whenever either side has any, even when both lists are the same.
    if (!change.texturesBefore.empty() || !change.texturesAfter.empty()) {
        parts.push_back("textures " + joined(change.texturesBefore) + " -> " +
                        joined(change.texturesAfter));
    }
    for (const ValueChange& value : change.values) {
        parts.push_back(changeText(value));
    }
    // The first part follows the colon after a space, and each later one follows ", ".
    std::string text = "changed " + change.name + ":";
    for (size_t p = 0; p < parts.size(); ++p) {
        text += (p == 0 ? " " : ", ") + parts[p];
    }
    return text;
}

// Builds one summary line per texture change. Added and removed textures show only their size;
// changed ones list the pixel or size change, the palette and any values.
std::string textureText(const TextureChange& change) {
    using Kind = TextureChange::Kind;
    const std::string head = "texture " + change.name;
    if (change.kind == Kind::Added) {
        return head + " added: " + sizeText(change.widthAfter, change.heightAfter);
    }
    if (change.kind == Kind::Removed) {
        return head + " removed: " + sizeText(change.widthBefore, change.heightBefore);
    }
    std::vector<std::string> parts;
    // When pixels holds a count, that count is shown. When it is empty, the sizes before and after
    // are shown instead, as in "64 × 64 -> 128 × 128".
    if (change.pixels) {
        parts.push_back(change.pixels->differ == 0
                            ? "pixels unchanged"
                            : std::to_string(change.pixels->differ) + " of " +
                                  std::to_string(change.pixels->of) + " pixels differ");
    } else {
        parts.push_back(sizeText(change.widthBefore, change.heightBefore) + " -> " +
                        sizeText(change.widthAfter, change.heightAfter));
    }
    // The palette always contributes a part, so a changed texture's line never ends at the colon.
    parts.push_back(change.palette.differ == 0
                        ? "palette unchanged"
                        : "new palette (" + std::to_string(change.palette.differ) + " of " +
                              std::to_string(change.palette.of) + " colours differ)");
    for (const ValueChange& value : change.values) {
        parts.push_back(changeText(value));
    }
    std::string text = head + " changed:";
    for (size_t p = 0; p < parts.size(); ++p) {
        text += (p == 0 ? " " : ", ") + parts[p];
    }
    return text;
}

// Appends one indented line per value change; the detail view uses it for header, group, object
// and texture values.
void addValues(std::vector<std::string>& lines, const std::vector<ValueChange>& values,
               const std::string& indent) {
    for (const ValueChange& value : values) {
        lines.push_back(indent + changeText(value));
    }
}

// Unlike countText, this always prints the numbers, including "0 of 40 moved", because the detail
// view shows every count.
std::string ofText(const Count& count, const std::string& verb) {
    return std::to_string(count.differ) + " of " + std::to_string(count.of) + " " + verb;
}

// Rows are stored from zero and shown from one, so a row of 0 reads "row 1"; an empty optional
// reads "none".
std::string rowText(const std::optional<size_t>& row) {
    return row ? "row " + std::to_string(*row + 1) : "none";
}

// Writes the detail block for one object: a two-space heading with its kind and its rows before
// and after, then four-space lines with one fact each. Added and removed objects stop after their
// sizes, plus their textures when added.
void addObjectDetails(std::vector<std::string>& lines, const ObjectChange& change) {
    using Kind = ObjectChange::Kind;
    const char* kind = change.kind == Kind::Added     ? "added"
                       : change.kind == Kind::Removed ? "removed"
                                                      : "changed";
    lines.push_back("  Object " + change.name + " (" + kind + ", " + rowText(change.rowBefore) +
                    " -> " + rowText(change.rowAfter) + ")");
    if (change.kind != Kind::Changed) {
        lines.push_back("    vertices: " + std::to_string(change.vertices));
        lines.push_back("    polygons: " + std::to_string(change.polygons));
        if (change.kind == Kind::Added) {
            lines.push_back("    textures: " + joined(change.texturesAfter));
        }
        return;
    }
    // Pairwise changes list every count even when it is zero, and the largest move is printed even
    // when nothing moved.
    if (change.pairwise) {
        lines.push_back("    positions: " + ofText(change.positions, "moved") + ", largest " +
                        unitsText(change.largestMove) + " units");
        lines.push_back("    uv: " + ofText(change.texCoords, "changed"));
        lines.push_back("    normals: " + ofText(change.normals, "turned"));
        lines.push_back("    polygons: " + ofText(change.polygonsChanged, "differ"));
        lines.push_back("    polygons showing another texture: " +
                        std::to_string(change.textureChanges));
    } else {
        lines.push_back("    polygons: " + std::to_string(change.polygonsChanged.of) + " -> " +
                        std::to_string(change.polygonsAfter));
        lines.push_back(
            "    positions no longer occurring: " + std::to_string(change.positions.differ) +
            " of " + std::to_string(change.positions.of));
    }
    if (!change.texturesBefore.empty() || !change.texturesAfter.empty()) {
        lines.push_back("    textures: " + joined(change.texturesBefore) + " -> " +
                        joined(change.texturesAfter));
    }
    addValues(lines, change.values, "    ");
}

}  // namespace

// Builds the detail view in the same order as diffLines. An added or removed group gets only its
// object count. A changed group lists its own values, indented two spaces, and then each object's
// block.
std::vector<std::string> diffDetailLines(const PackageDiff& diff) {
    std::vector<std::string> lines;
    if (!diff.header.empty()) {
        lines.push_back("Header");
        addValues(lines, diff.header, "  ");
    }
    for (const GroupChange& group : diff.groups) {
        const std::string head = "Group " + std::to_string(group.groupNo);
        if (group.kind != GroupChange::Kind::Changed) {
            lines.push_back(head +
                            (group.kind == GroupChange::Kind::Added ? " (added, " : " (removed, ") +
                            counted(group.objects, "object", "objects") + ")");
            continue;
        }
        lines.push_back(head);
        addValues(lines, group.values, "  ");
        for (const ObjectChange& change : group.changes) {
            addObjectDetails(lines, change);
        }
    }
    // Texture blocks skip the size before for added textures and the size after for removed ones.
    // Pixel, palette and value lines belong to changed textures only.
    for (const TextureChange& change : diff.textures) {
        using Kind = TextureChange::Kind;
        const char* kind = change.kind == Kind::Added     ? "added"
                           : change.kind == Kind::Removed ? "removed"
                                                          : "changed";
        lines.push_back("Texture " + change.name + " (" + kind + ")");
        if (change.kind != Kind::Added) {
            lines.push_back("  size before: " + sizeText(change.widthBefore, change.heightBefore));
        }
        if (change.kind != Kind::Removed) {
            lines.push_back("  size after: " + sizeText(change.widthAfter, change.heightAfter));
        }
        if (change.kind == Kind::Changed) {
            if (change.pixels) {
                lines.push_back("  pixels: " + ofText(*change.pixels, "differ"));
            }
            lines.push_back("  palette: " + ofText(change.palette, "colours differ"));
            addValues(lines, change.values, "  ");
        }
    }
    // Unlike diffLines, the detail view always ends with a verdict line, including when the
    // packages differ.
    lines.push_back(diff.sameModel() ? sameModelLine(diff) : "The packages differ");
    return lines;
}

// Picks the closing sentence. Identical bytes mean the same layout. Otherwise, if the diff names a
// single compared group, the sentence says only that group was compared. Anything else is the same
// model in a different layout.
std::string sameModelLine(const PackageDiff& diff) {
    if (diff.sameBytes) {
        return kSameModelSameLayout;
    }
    if (diff.groupNo) {
        return "same model in group " + std::to_string(*diff.groupNo) +
               " (the other groups were not compared)";
    }
    return kSameModelOtherLayout;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

// Rounds to two decimals by scaling by 100: 2.834 becomes round(283.4) / 100 = 2.83. The stream's
// default formatting drops trailing zeros, so 3.0 prints as "3".
std::string unitsText(double units) {
    std::ostringstream text;
    text << std::round(units * 100) / 100;
    return text.str();
}

// Builds the summary view, where each line stands alone with its place as a prefix ("header ",
// "group N: "), and textures follow the groups. No closing line is added when the packages differ.
std::vector<std::string> diffLines(const PackageDiff& diff) {
    using GroupKind = GroupChange::Kind;
    std::vector<std::string> lines;
    for (const ValueChange& value : diff.header) {
        lines.push_back("header " + changeText(value));
    }
    for (const GroupChange& group : diff.groups) {
        const std::string head = "group " + std::to_string(group.groupNo) + ": ";
        if (group.kind != GroupKind::Changed) {
            lines.push_back(head + (group.kind == GroupKind::Added ? "added, " : "removed, ") +
                            counted(group.objects, "object", "objects"));
            continue;
        }
        for (const ValueChange& value : group.values) {
            lines.push_back(head + changeText(value));
        }
        for (const ObjectChange& change : group.changes) {
            lines.push_back(head + objectText(change));
        }
    }
    for (const TextureChange& change : diff.textures) {
        lines.push_back(textureText(change));
    }
    if (diff.sameModel()) {
        lines.push_back(sameModelLine(diff));
    }
    return lines;
}

}  // namespace pak
