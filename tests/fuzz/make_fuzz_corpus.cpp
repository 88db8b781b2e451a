// Writes the seed corpus of the export fuzzer into a folder: small packages made with the
// package builder, sound ones and the damaged and unusual ones the tests use, so that the
// fuzzer starts from every structure of the format and every edge it has.
// Usage: make_fuzz_corpus FOLDER

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/ByteWriter.h"
#include "tests/support/PackageBuilder.h"

namespace pak {

namespace {

using builder::Object;
using builder::Package;

// Gives every named entry the same four bytes and float, so two entries made here differ only in
// their names.
builder::ObjectTexture named(const std::string& name) {
    builder::ObjectTexture entry;
    entry.name = name;
    entry.bytes = {1, 0, 0, 255};
    entry.f = 1.0f;
    return entry;
}

// Builds a three-vertex object whose vertices all start with `x`, so the objects of the tug
// package differ in their vertices. Its texture list has a default-constructed entry between two
// named ones.
Object triangleObject(const std::string& name, int32_t x) {
    Object object;
    object.name = name;
    object.textures = {named("HULL.PCX"), builder::ObjectTexture{}, named("WING.PCX")};
    object.vertices = {{x, 0, 0, 0, 0}, {x, 1, 0, 64, 64}, {x, 0, 1, 128, 128}};
    object.normals = {{0, 0, 1}, {1, 0, 0}};
    // Seeds below change polygons[0] and polygons[1] of the first object, so this object must keep
    // at least two polygons.
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(3, {3, 2, 1}, {2, 2, 2})};
    return object;
}

// Gives every texture the grey palette, so texture seeds vary only the name, the size and the
// image bytes.
builder::Texture texture(const std::string& name, int32_t width, int32_t height,
                         const std::string& imageData) {
    builder::Texture entry;
    entry.name = name;
    entry.width = width;
    entry.height = height;
    entry.imageData = imageData;
    entry.palette = builder::greyPalette();
    return entry;
}

// Two groups of one and two objects and two textures.
Package tug() {
    // Seeds index lists[0] and lists[1], objects[0] of list 0, objects[0] and [1] of list 1, and
    // textures[0] and [1]. A change to this package's shape must keep all of them present.
    Package package;
    package.modelName = " Tug";
    package.lists.resize(2);
    package.lists[0].value1 = 1;
    package.lists[0].value3 = 3;
    package.lists[0].objects = {triangleObject("HULL", 1)};
    package.lists[1].objects = {triangleObject("A", 2), triangleObject("B", 3)};
    package.textures = {texture("HULL.PCX", 2, 1, "\xC2\x01"), texture("WING.PCX", 3, 1, "abc")};
    return package;
}

// `name` becomes the file name with ".pak" added. `change` edits a fresh tug package before it is
// built.
struct Seed {
    const char* name;
    std::function<void(Package&)> change;
};

// Each seed is the tug package with one change.
const std::vector<Seed> kSeeds = {
    {"tug", [](Package&) {}},
    {"four-groups",
     [](Package& p) {
         // Appends copies of both groups, giving four lists in which groups three and four repeat
         // one and two.
         p.lists.push_back(p.lists[0]);
         p.lists.push_back(p.lists[1]);
     }},
    {"no-groups", [](Package& p) { p.lists.clear(); }},
    {"empty-list", [](Package& p) { p.lists[0].objects.clear(); }},
    {"more-groups-than-lists", [](Package& p) { p.noOfGroupsOverride = 7; }},
    {"version-8194", [](Package& p) { p.version = 8194; }},
    {"model-name-32-characters", [](Package& p) { p.modelName = std::string(32, 'M'); }},
    {"model-name-only-dots", [](Package& p) { p.modelName = ".."; }},
    {"model-name-empty", [](Package& p) { p.modelName = ""; }},
    {"model-name-path", [](Package& p) { p.modelName = "../a/b\\c:\x01"; }},
    {"object-name-path", [](Package& p) { p.lists[1].objects[0].name = "../x/\\y"; }},
    {"object-name-nul", [](Package& p) { p.lists[1].objects[1].name = std::string(8, '\0'); }},
    {"texture-name-path", [](Package& p) { p.textures[0].name = "../../x.pcx"; }},
    {"texture-name-12-characters", [](Package& p) { p.textures[1].name = "ABCDEFGHIJKL"; }},
    {"texture-name-empty", [](Package& p) { p.textures[0].name = ""; }},
    {"texture-names-equal", [](Package& p) { p.textures[1].name = p.textures[0].name; }},
    {"texture-width-0-odd-height", [](Package& p) { p.textures[0].width = 0; }},
    {"texture-width-beyond-16-bits", [](Package& p) { p.textures[1].width = 40000; }},
    {"texture-height-minus-32768", [](Package& p) { p.textures[1].height = -32768; }},
    {"texture-without-image-data", [](Package& p) { p.textures[0].imageData.clear(); }},
    {"texture-image-size-negative", [](Package& p) { p.textures[1].imageSizeOverride = -1; }},
    {"texture-image-size-huge", [](Package& p) { p.textures[1].imageSizeOverride = 2000000000; }},
    {"texture-count-huge", [](Package& p) { p.textureCountOverride = 2000000000; }},
    {"texture-count-negative", [](Package& p) { p.textureCountOverride = -5; }},
    {"texture-count-beyond-16-bits", [](Package& p) { p.textureCountOverride = 40000; }},
    {"texture-list-offset-negative", [](Package& p) { p.textureListOffsetOverride = -4; }},
    {"texture-list-offset-past-end", [](Package& p) { p.textureListOffsetOverride = 1 << 20; }},
    {"start-of-obj-list-32767", [](Package& p) { p.startOfObjListOverride = 32767; }},
    {"start-of-obj-list-32768", [](Package& p) { p.startOfObjListOverride = 32768; }},
    {"start-of-obj-list-negative", [](Package& p) { p.startOfObjListOverride = -12; }},
    {"entry-count-256", [](Package& p) { p.lists[0].encodedCountOverride = 256; }},
    {"entry-count-300", [](Package& p) { p.lists[1].encodedCountOverride = 300; }},
    {"entry-count-overflow", [](Package& p) { p.lists[0].encodedCountOverride = 0x1000080; }},
    {"entry-count-two-billion", [](Package& p) { p.lists[0].encodedCountOverride = 0x1943577; }},
    {"entry-values-shown",
     [](Package& p) { p.lists[0].objects[0].entryValues = {44, 0, 12, -1, 44, 7, 0, 0, 9, 1}; }},
    {"object-offset-minus-8", [](Package& p) { p.lists[0].objects[0].objectOffsetOverride = -8; }},
    {"object-offset-negative", [](Package& p) { p.lists[0].objects[0].objectOffsetOverride = -9; }},
    {"object-offset-int-max",
     [](Package& p) { p.lists[0].objects[0].objectOffsetOverride = 2147483647; }},
    {"vertices-two-billion",
     [](Package& p) { p.lists[0].objects[0].headerOverrides[9 - 1] = 2000000000; }},
    {"normals-two-billion",
     [](Package& p) { p.lists[0].objects[0].headerOverrides[11 - 1] = 2000000000; }},
    {"polygons-two-billion",
     [](Package& p) { p.lists[0].objects[0].headerOverrides[10 - 1] = 2000000000; }},
    {"object-textures-two-billion",
     [](Package& p) { p.lists[0].objects[0].headerOverrides[8 - 1] = 2000000000; }},
    {"vertex-offset-negative",
     [](Package& p) { p.lists[0].objects[0].headerOverrides[15 - 1] = -100000; }},
    {"counts-negative",
     [](Package& p) {
         // The overrides are indexed from zero while the header fields are counted from one, hence
         // k - 1. The seeds above tie fields 8, 9, 10 and 11 to object textures, vertices,
         // polygons and normals.
         for (int k : {8, 9, 10, 11}) {
             p.lists[0].objects[0].headerOverrides[k - 1] = -1;
         }
     }},
    {"fractional-references",
     [](Package& p) {
         // The tug object has three object textures, three vertices and two normals. These
         // references are texture 14, vertex 22 and normal -8.
         builder::Polygon& polygon = p.lists[0].objects[0].polygons[0];
         polygon.textureRef = 14;
         polygon.vertexRefs[0] = 22;
         polygon.normalRefs[2] = -8;
     }},
    {"references-far-out",
     [](Package& p) {
         builder::Polygon& polygon = p.lists[0].objects[0].polygons[1];
         polygon.textureRef = 2147483647;
         // -2147483647 - 1 spells INT32_MIN, because the literal 2147483648 does not fit in an int
         // and negating it would not give an int32_t.
         polygon.vertexRefs = {-2147483647 - 1, 2147483647, 44000};
         polygon.normalRefs = {-2147483647 - 1, 2147483647, 16000};
     }},
    {"texture-coordinates-extreme",
     [](Package& p) {
         // Replaces all three vertices, using the same five-value layout as triangleObject. The
         // extremes sit in the last two values of the first two vertices.
         p.lists[0].objects[0].vertices = {
             {-2147483647 - 1, 2147483647, 0, -2147483647 - 1, 2147483647},
             {1, 2, 3, 2147483647, -2147483647 - 1},
             {0, 0, 0, 0, 0}};
     }},
    {"object-without-geometry",
     [](Package& p) {
         // Empties every list of the second object of group two but keeps its name, so the object
         // still has an entry with no geometry behind it.
         Object& object = p.lists[1].objects[1];
         object.vertices.clear();
         object.normals.clear();
         object.polygons.clear();
         object.textures.clear();
     }},
    {"objects-sharing-a-name",
     [](Package& p) { p.lists[1].objects[1].name = p.lists[1].objects[0].name; }},
};

}  // namespace

}  // namespace pak

using namespace pak;

// Writes one package per seed, then three truncations of the unchanged tug package. A wrong
// argument count returns 2 before anything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make_fuzz_corpus FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Also succeeds when the folder exists already, so the tool can be run again on the same
    // folder.
    std::filesystem::create_directories(folder);
    for (const Seed& seed : kSeeds) {
        // Each seed starts from a fresh package, so no change carries over into the next seed.
        Package package = tug();
        seed.change(package);
        // The path comes from the seed's name alone, so two seeds sharing a name would write to
        // the same file.
        builder::writeFile((folder / (std::string(seed.name) + ".pak")).string(),
                           builder::build(package));
    }
    // A header cut short, and the same header with nothing behind it.
    const std::string whole = builder::build(tug());
    // substr clamps its count to the string's length. If a build ever came out shorter than 128
    // bytes, header-only would hold the whole package.
    builder::writeFile((folder / "header-cut-short.pak").string(), whole.substr(0, 60));
    builder::writeFile((folder / "header-only.pak").string(), whole.substr(0, 128));
    // Drops the last 100 bytes. For a package under 100 bytes the unsigned subtraction would wrap,
    // and substr would then keep all of it.
    builder::writeFile((folder / "cut-in-a-texture.pak").string(),
                       whole.substr(0, whole.size() - 100));
    return 0;
}
