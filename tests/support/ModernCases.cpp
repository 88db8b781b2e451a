/*
 * Builds small model packages, each named after the one irregularity it carries, from triangle or
 * strip objects and a 2 × 2 texture. onePackage wraps the objects in a single object list with one
 * HULL.PCX texture. modernExportCases alters fields, slots or polygons to make each case, then
 * renames every package still called Case after its case, so each one exports into a model folder
 * of its own.
 */
#include "tests/support/ModernCases.h"

namespace pak {

namespace builder {

Object triangleObject(const std::string& name, int32_t x) {
    Object object;
    object.name = name;
    ObjectTexture hull;
    hull.name = "HULL.PCX";
    object.textures = {hull};
    // Texture coordinates 0 and 64 along u and v; all three corners share the single entry of the
    // normal table.
    object.vertices = {{x, 0, 0, 0, 0}, {x + 1, 0, 0, 64, 0}, {x, 1, 0, 0, 64}};
    object.normals = {{0, 0, 1}};
    object.polygons = {triangle(1, {1, 2, 3}, {1, 1, 1})};
    return object;
}

Texture smallTexture(const std::string& name) {
    Texture texture;
    texture.name = name;
    texture.width = 2;
    texture.height = 2;
    // Four palette indices, one per pixel of the 2 × 2 image.
    texture.imageData = "\x01\x02\x03\x04";
    texture.palette = greyPalette();
    return texture;
}

Object stripObject(const std::string& name, int triangles, int32_t x) {
    Object object;
    object.name = name;
    for (int v = 0; v < triangles + 2; ++v) {
        // Vertices alternate between y = 0 and y = 10 and step 10 in x every two: v = 3 gives (x +
        // 10, 10, 0, 24, 64).
        object.vertices.push_back({x + v / 2 * 10, (v % 2) * 10, v % 3, v * 8, (v % 2) * 64});
    }
    object.normals = {{0, 0, 1}};
    for (int t = 1; t <= triangles; ++t) {
        // Triangle t uses vertices t, t + 1 and t + 2, so n triangles need n + 2 vertices and
        // consecutive triangles share an edge; texture number 1 is referenced even though the
        // strip has no texture table.
        object.polygons.push_back(triangle(1, {t, t + 1, t + 2}, {1, 1, 1}));
    }
    return object;
}

namespace {

// The model name Case is a placeholder that modernExportCases replaces with the case name at the
// end.
Package onePackage(std::vector<Object> objects) {
    Package package;
    package.modelName = "Case";
    package.lists.resize(1);
    package.lists[0].objects = std::move(objects);
    package.textures = {smallTexture("HULL.PCX")};
    return package;
}

}  // namespace

std::vector<NamedPackage> modernExportCases() {
    std::vector<NamedPackage> cases;

    Object bare = triangleObject("Bare", 0);
    // Keeps the vertices, normals and texture slot but draws nothing; the second object is an
    // ordinary triangle.
    bare.polygons.clear();
    cases.push_back({"object-without-polygons", onePackage({bare, triangleObject("Body", 2)})});

    // triangle(3, …) stores textureRef 2 × 28 = 56, past the one 28-byte entry the table has.
    Object beyond = triangleObject("Beyond", 0);
    beyond.polygons.push_back(triangle(3, {1, 3, 2}, {1, 1, 1}));  // slot 3 of a 1-slot table
    cases.push_back({"slot-beyond-texture-table", onePackage({beyond})});

    Object unnamedSlot = triangleObject("Plain", 0);
    unnamedSlot.textures.push_back(ObjectTexture{});  // the empty form
    // A fourth vertex for the polygon over the empty slot.
    unnamedSlot.vertices.push_back({1, 1, 0, 64, 64});
    unnamedSlot.polygons.push_back(triangle(2, {1, 4, 2}, {1, 1, 1}));
    cases.push_back({"empty-texture-slot", onePackage({unnamedSlot})});

    Package zeroWidth = onePackage({triangleObject("Hull", 0)});
    // Only the width field changes; the image data still holds 4 bytes.
    zeroWidth.textures[0].width = 0;
    cases.push_back({"texture-width-0", zeroWidth});

    // The name is 7 bytes with an embedded NUL, so the string is built with an explicit length;
    // constructing it from the literal alone would stop at the NUL.
    Object latin1 = triangleObject(std::string("N\xE4me\0x1", 7), 0);
    latin1.textures[0].name = "\xC4RT.PCX";
    Package names = onePackage({latin1});
    names.modelName = "Sk\xE9l";
    // The texture list is replaced so that the slot's Latin-1 name still matches a texture of the
    // package.
    names.textures = {smallTexture("\xC4RT.PCX")};
    cases.push_back({"latin1-and-nul-names", names});

    cases.push_back({"two-objects-one-name",
                     onePackage({triangleObject("Twin", 0), triangleObject("Twin", 2)})});

    // The list holds no objects while the package still has its texture.
    cases.push_back({"group-without-objects", onePackage({})});

    // 112 triangles, the 50 of the middle object over an empty texture table: every reference
    // to it lies beyond the table.
    Object textured = stripObject("HULL", 40, 0);
    // Only the first and third objects get a slot; stripObject gives the middle one none.
    textured.textures = {ObjectTexture{"HULL.PCX"}};
    Object untextured = stripObject("SRBQ4", 50, 300);
    Object wing = stripObject("WING", 22, 600);
    wing.textures = {ObjectTexture{"HULL.PCX"}};
    cases.push_back({"empty-texture-table", onePackage({textured, untextured, wing})});

    // Corners that repeat a vertex: no area, left out of every modern format.
    Object repeated = triangleObject("Flat", 0);
    // Both added faces repeat a vertex ({2, 2, 2} and {1, 3, 1}); the object keeps its first,
    // proper triangle.
    repeated.polygons.push_back(triangle(1, {2, 2, 2}, {1, 1, 1}));
    repeated.polygons.push_back(triangle(1, {1, 3, 1}, {1, 1, 1}));
    cases.push_back({"repeated-vertex-faces", onePackage({repeated})});

    // A texture reference between two entries, a negative one and a slot naming a texture the
    // package does not have: all drawn untextured.
    Object offTable = triangleObject("Off", 0);
    offTable.textures.push_back(ObjectTexture{"MISSING.PCX"});
    offTable.vertices.push_back({1, 1, 0, 64, 64});
    offTable.polygons.push_back(triangle(2, {1, 4, 2}, {1, 1, 1}));
    offTable.polygons.push_back(triangle(1, {2, 4, 3}, {1, 1, 1}));
    // 14 is half of the 28-byte entry size, so the reference falls between entries 1 and 2.
    offTable.polygons.back().textureRef = 14;
    offTable.polygons.push_back(triangle(1, {3, 4, 1}, {1, 1, 1}));
    // -28 would be the entry before the first.
    offTable.polygons.back().textureRef = -28;
    cases.push_back({"texture-references-off-the-table", onePackage({offTable})});
    for (NamedPackage& named : cases) {
        // Only packages still named Case are renamed; latin1-and-nul-names keeps the model name it
        // set.
        if (named.package.modelName == "Case") {
            named.package.modelName = named.name;  // a model folder of its own
        }
    }
    return cases;
}

}  // namespace builder

}  // namespace pak
