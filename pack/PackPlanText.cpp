/*
 * Turns a PackPlan into what a user or a program reads of it. planLines walks the plan's objects
 * in order, giving each its objectLine and, where matchLine finds one, an indented line after it,
 * then a textureLine for each planned texture, then the plan's notes. planJson builds one JSON
 * entry per object and texture through objectJson and textureJson; each entry carries the same
 * text as "line", and the summary's counts and written path are added. Texture names are held in
 * Latin-1 and turned into UTF-8 wherever they are shown, while object and node names are taken as
 * they stand.
 */
#include "pack/PackPlanText.h"

#include "pack/PackageDiffText.h"
#include "util/Latin1.h"

namespace pak {

namespace {

using Action = PlannedObject::Action;
using Kind = ObjectDifference::Kind;
using json = nlohmann::ordered_json;

// The singular is used only for exactly one: 1 gives "1 colour", while 0 and 256 give "0 colours"
// and "256 colours".
std::string coloursText(int colours) {
    return std::to_string(colours) + (colours == 1 ? " colour" : " colours");
}

// A zero count drops the numbers altogether. countOf(0, 40, "uv", "changed") gives "uv unchanged",
// and countOf(12, 40, "positions", "moved") gives "12 of 40 positions moved".
std::string countOf(size_t changed, size_t of, const std::string& what, const std::string& verb) {
    if (changed == 0) {
        return what + " unchanged";
    }
    return std::to_string(changed) + " of " + std::to_string(of) + " " + what + " " + verb;
}

// A linear search for an exact match on the Latin-1 bytes. The first texture of that name wins,
// and null comes back when the plan holds none.
const PlannedTexture* textureNamed(const PackPlan& plan, const std::string& name) {
    for (const PlannedTexture& texture : plan.textures) {
        if (texture.name == name) {
            return &texture;
        }
    }
    return nullptr;
}

// Only textures the plan adds get their size and colours, as in "textures HULL.PCX, DOME.PCX (new,
// 64 × 64, 256 colours)". A name that plan.textures lacks, or one kept or replaced there, is
// listed bare.
std::string texturesText(const PackPlan& plan, const PlannedObject& object) {
    if (object.textureNames.empty()) {
        return "no texture";
    }
    std::string text = object.textureNames.size() == 1 ? "texture " : "textures ";
    for (size_t i = 0; i < object.textureNames.size(); ++i) {
        const std::string& name = object.textureNames[i];
        text += (i == 0 ? "" : ", ") + latin1ToUtf8(name);
        const PlannedTexture* texture = textureNamed(plan, name);
        if (texture && texture->action == PlannedTexture::Action::Added) {
            text += " (new, " + sizeText(texture->width, texture->height) + ", " +
                    coloursText(texture->colours) + ")";
        }
    }
    return text;
}

// When the triangles differ, the vertices cannot be compared one by one, so new and original
// counts are set side by side. Otherwise positions and uv are counted against the original's
// vertices and normals against its normals. The retextured-triangles clause appears only when that
// count is above zero.
std::string replacedText(const PackPlan& plan, const PlannedObject& object) {
    const ObjectDifference& d = object.difference;
    if (d.kind == Kind::Triangles) {
        return std::to_string(object.triangles) + " triangles (was " +
               std::to_string(object.originalTriangles) + "), " + std::to_string(object.vertices) +
               " vertices (was " + std::to_string(object.originalVertices) + "), " +
               texturesText(plan, object);
    }
    std::string text = countOf(d.positionsMoved, object.originalVertices, "positions", "moved");
    if (d.positionsMoved > 0) {
        text += " (largest " + unitsText(d.largestMove) + " units)";
    }
    text += ", " + countOf(d.texCoordsChanged, object.originalVertices, "uv", "changed");
    text += ", " + countOf(d.normalsChanged, object.originalNormals, "normals", "turned");
    if (d.texturesChanged > 0) {
        text += ", " + std::to_string(d.texturesChanged) + " triangles show another texture";
    }
    return text;
}

// The switch covers all four actions. The empty string after it is reached only by a value outside
// the enum.
std::string objectLine(const PackPlan& plan, const PlannedObject& object) {
    switch (object.action) {
        case Action::Kept:
            return "kept " + object.name;
        case Action::Replaced:
            return "replaced " + object.name + ": " + replacedText(plan, object);
        case Action::Added:
            return "added " + object.name + " (node \"" + object.node +
                   "\"): " + std::to_string(object.vertices) + " vertices, " +
                   std::to_string(object.triangles) + " triangles, " + texturesText(plan, object);
        case Action::Removed:
            return "removed " + object.name;
    }
    return {};
}

// How a node met its object, where it was not by its own name.
std::optional<std::string> matchLine(const PlannedObject& object) {
    // The suffix shown is everything from the node's last '.', so a node "Wing.001" reports ".001"
    // as dropped.
    if (object.match == PlannedObject::Match::WithoutNumberSuffix) {
        return "  node \"" + object.node + "\" met " + object.name + " once its \"" +
               object.node.substr(object.node.rfind('.')) + "\" was dropped";
    }
    // An added object gets this line even when it has no nearest names; then the line ends at "met
    // no object of the group". Otherwise the first name follows "; nearest: " and each later one
    // follows ", ". A kept, replaced or removed object met by its own name gets no line.
    if (object.action == Action::Added) {
        std::string line = "  node \"" + object.node + "\" met no object of the group";
        for (size_t i = 0; i < object.nearest.size(); ++i) {
            line += (i == 0 ? "; nearest: " : ", ") + object.nearest[i];
        }
        return line;
    }
    return std::nullopt;
}

// "lacking" is built for every texture but appears only with a kept palette that misses colours or
// with a quantized palette on a replaced texture. An added texture has no original palette to
// compare with, so its quantized palette is reported plainly.
std::string paletteText(const PlannedTexture& texture) {
    const std::string lacking =
        "the original lacks " + std::to_string(texture.coloursMissing) + " of the colours";
    switch (texture.palette) {
        case PlannedTexture::PaletteSource::Original:
            return texture.coloursMissing == 0 ? "palette kept"
                                               : "palette kept (" + lacking + ": nearest taken)";
        case PlannedTexture::PaletteSource::Image:
            return "the image's own palette";
        case PlannedTexture::PaletteSource::Quantized:
            return texture.action == PlannedTexture::Action::Added
                       ? "a palette of its own"
                       : "new palette (" + lacking + ")";
    }
    return {};
}

// Kept and added textures return from inside the switch. Replaced breaks out and is described
// after it.
std::string textureLine(const PlannedTexture& texture) {
    const std::string name = "texture " + latin1ToUtf8(texture.name);
    switch (texture.action) {
        case PlannedTexture::Action::Kept:
            return name + " kept";
        case PlannedTexture::Action::Added:
            return name + " added: " + sizeText(texture.width, texture.height) + ", " +
                   coloursText(texture.colours) + ", " + paletteText(texture);
        case PlannedTexture::Action::Replaced:
            break;
    }
    std::string line = name + " replaced: ";
    const std::string sizeChange = sizeChangeText(texture);
    // An empty sizeChangeText means the size stayed the same, so the pixels are compared instead.
    // The product is taken in int64_t so that a large width times height cannot overflow int; 64 ×
    // 64 gives "1024 of 4096 pixels differ".
    if (!sizeChange.empty()) {
        line += sizeChange;
    } else {
        line += std::to_string(texture.pixelsDiffer) + " of " +
                std::to_string(int64_t{texture.width} * texture.height) + " pixels differ";
    }
    return line + ", " + paletteText(texture);
}

// The names used for the JSON "action" field; the same words start the text lines.
const char* actionName(Action action) {
    switch (action) {
        case Action::Kept:
            return "kept";
        case Action::Replaced:
            return "replaced";
        case Action::Added:
            return "added";
        case Action::Removed:
            return "removed";
    }
    return "";
}

const char* textureActionName(PlannedTexture::Action action) {
    switch (action) {
        case PlannedTexture::Action::Kept:
            return "kept";
        case PlannedTexture::Action::Replaced:
            return "replaced";
        case PlannedTexture::Action::Added:
            return "added";
    }
    return "";
}

// Match::None breaks out of the switch to give "none", the same as any value outside the enum.
const char* matchName(const PlannedObject& object) {
    switch (object.match) {
        case PlannedObject::Match::SameName:
            return "name";
        case PlannedObject::Match::WithoutNumberSuffix:
            return "name without number suffix";
        case PlannedObject::Match::None:
            break;
    }
    return "none";
}

const char* paletteName(PlannedTexture::PaletteSource palette) {
    switch (palette) {
        case PlannedTexture::PaletteSource::Original:
            return "original";
        case PlannedTexture::PaletteSource::Image:
            return "image";
        case PlannedTexture::PaletteSource::Quantized:
            return "quantized";
    }
    return "";
}

// Fields depend on the action. "row" appears only where the group has a row, so never for an added
// object. "node" appears for all but removed objects, and "nearest" only for added ones. Counts
// and textures appear for replaced and added objects, and the per-vertex differences only for a
// replaced object whose triangles did not change.
json objectJson(const PackPlan& plan, const PlannedObject& object) {
    json entry = {{"action", actionName(object.action)},
                  {"name", object.name},
                  {"match", matchName(object)},
                  {"line", objectLine(plan, object)}};
    if (object.row) {
        entry["row"] = *object.row;
    }
    if (object.action != Action::Removed) {
        entry["node"] = object.node;
    }
    if (object.action == Action::Added) {
        entry["nearest"] = object.nearest;
    }
    if (object.action == Action::Replaced || object.action == Action::Added) {
        json textures = json::array();
        for (const std::string& name : object.textureNames) {
            textures.push_back(latin1ToUtf8(name));
        }
        entry["vertices"] = object.vertices;
        entry["triangles"] = object.triangles;
        entry["textures"] = textures;
    }
    if (object.action == Action::Replaced && object.difference.kind != Kind::Triangles) {
        const ObjectDifference& d = object.difference;
        entry["positionsMoved"] = d.positionsMoved;
        entry["largestMove"] = d.largestMove;
        entry["uvChanged"] = d.texCoordsChanged;
        entry["normalsTurned"] = d.normalsChanged;
        entry["trianglesRetextured"] = d.texturesChanged;
    }
    return entry;
}

// Size, pixel and palette fields appear only for a texture that changes. The original size appears
// only for a replaced texture, since an added one has none.
json textureJson(const PlannedTexture& texture) {
    json entry = {{"action", textureActionName(texture.action)},
                  {"name", latin1ToUtf8(texture.name)},
                  {"line", textureLine(texture)}};
    if (texture.action != PlannedTexture::Action::Kept) {
        entry["width"] = texture.width;
        entry["height"] = texture.height;
        entry["pixelsDiffer"] = texture.pixelsDiffer;
        entry["colours"] = texture.colours;
        entry["palette"] = paletteName(texture.palette);
        entry["coloursMissing"] = texture.coloursMissing;
    }
    if (texture.action == PlannedTexture::Action::Replaced) {
        entry["originalWidth"] = texture.originalWidth;
        entry["originalHeight"] = texture.originalHeight;
    }
    return entry;
}

}  // namespace

// Lines come in a fixed order: objects in plan order, each followed by its match line if it has
// one, then all textures, then the notes.
std::vector<std::string> planLines(const PackPlan& plan) {
    std::vector<std::string> lines;
    for (const PlannedObject& object : plan.objects) {
        lines.push_back(objectLine(plan, object));
        if (std::optional<std::string> match = matchLine(object)) {
            lines.push_back(*match);
        }
    }
    for (const PlannedTexture& texture : plan.textures) {
        lines.push_back(textureLine(texture));
    }
    lines.insert(lines.end(), plan.notes.begin(), plan.notes.end());
    return lines;
}

// The dryRun flag is passed in, since neither the summary nor the plan records it; the summary's
// "written" holds its path either way.
json planJson(const PackSummary& summary, bool dryRun) {
    const PackPlan& plan = summary.plan;
    json objects = json::array();
    for (const PlannedObject& object : plan.objects) {
        objects.push_back(objectJson(plan, object));
    }
    json textures = json::array();
    for (const PlannedTexture& texture : plan.textures) {
        textures.push_back(textureJson(texture));
    }
    return {{"group", plan.groupNo},
            {"dryRun", dryRun},
            {"objects", objects},
            {"textures", textures},
            {"notes", plan.notes},
            {"summary",
             {{"kept", summary.kept},
              {"replaced", summary.replaced},
              {"added", summary.added},
              {"removed", summary.removed},
              {"texturesKept", summary.textures.kept},
              {"texturesReplaced", summary.textures.replaced},
              {"texturesAdded", summary.textures.added},
              {"written", summary.written.string()},
              {"line", summary.line()}}}};
}

}  // namespace pak
