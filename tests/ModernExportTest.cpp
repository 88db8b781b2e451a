/*
 * Runs the modern export (OBJ, glTF and GLB) on built and sample packages and checks what it
 * writes. The fixture writes a package, reads its header with inspectPackage, fills a
 * ModernExportRequest and calls exportModern into a temporary "ships" folder, recording status
 * text on a RecordingDisplay. Helpers take a GLB apart into its JSON document and binary chunk,
 * read accessor data out of that chunk, and tally triangles per material from a GLB or an OBJ, so
 * that the formats can be compared. Further tests drive the command line to check --group all and
 * the options that must be refused.
 */
#include "export/ModernExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/PakInfo.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/LargePackage.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every name in `folder`, dot files included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads four bytes at `at` in host byte order. GLB fields are little-endian, so the comparisons
// hold on little-endian hosts.
uint32_t word(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A GLB file taken apart, its container checked on the way.
struct Glb {
    json document;
    std::string bin;
};

Glb readGlb(const fs::path& path) {
    // The layout checked is a 12-byte header (magic, version 2, total length), then the JSON
    // chunk's length and type, with its text at byte 20. For example, a JSON length of 100 puts
    // the BIN chunk's header at 120 and its data at 128.
    std::string bytes = readFileBytes(path);
    EXPECT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(word(bytes, 4), 2u);
    EXPECT_EQ(word(bytes, 8), bytes.size());
    const uint32_t jsonLength = word(bytes, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(bytes.substr(16, 4), "JSON");
    std::string jsonText = bytes.substr(20, jsonLength);
    Glb glb;
    glb.document = json::parse(jsonText);  // trailing spaces are JSON whitespace
    // Padding after the JSON must be spaces only, so the last non-space character is the closing
    // brace.
    EXPECT_EQ(jsonText.find_last_not_of(' ') + 1, jsonText.rfind('}') + 1);
    size_t binAt = 20 + jsonLength;
    // The BIN chunk is optional; a GLB without one leaves bin empty.
    if (binAt < bytes.size()) {
        const uint32_t binLength = word(bytes, binAt);
        EXPECT_EQ(binLength % 4, 0u);
        EXPECT_EQ(bytes.substr(binAt + 4, 4), std::string("BIN\0", 4));
        // The BIN chunk must end exactly where the file ends.
        EXPECT_EQ(binAt + 8 + binLength, bytes.size());
        glb.bin = bytes.substr(binAt + 8, binLength);
    }
    return glb;
}

template <typename T>
std::vector<T> accessorValues(const json& document, const std::string& bin, size_t accessor) {
    // Values are copied from the start of the accessor's buffer view, packed one after another.
    // For example, a VEC3 accessor with count 4 gives 12 values of T.
    const json& a = document["accessors"][accessor];
    const json& view = document["bufferViews"][a["bufferView"].get<size_t>()];
    // Any type other than VEC3 or VEC2 is read as one component per element.
    const size_t components = a["type"] == "VEC3" ? 3 : a["type"] == "VEC2" ? 2 : 1;
    std::vector<T> values(a["count"].get<size_t>() * components);
    std::memcpy(values.data(), bin.data() + view["byteOffset"].get<size_t>(),
                values.size() * sizeof(T));
    return values;
}

class ModernExportTest : public ::testing::Test {
  protected:
    // Each call writes over the same case.pak and exports into the same ships folder. A second run
    // in one test therefore meets the files of the first.
    RunOutcome run(const builder::Package& package, ExportFormat format,
                   ExportMode mode = ExportMode::SingleFile, double scale = 1.0) {
        const std::string path = dir.file("case.pak");
        builder::writeFile(path, builder::build(package));
        return runFile(path, format, mode, scale);
    }

    RunOutcome runFile(const std::string& path, ExportFormat format,
                       ExportMode mode = ExportMode::SingleFile, double scale = 1.0,
                       int16_t groupNo = 0) {
        // The header is read with its own display, so the fixture's display records only what the
        // export reports.
        RecordingDisplay inspection;
        ModernExportRequest request;
        request.package = path;
        request.header = inspectPackage(path, inspection).header;
        request.groupNo = groupNo;
        request.format = format;
        request.mode = mode;
        request.scale = scale;
        request.shipsFolder = dir.path() / "ships";
        // The ships folder is created before every run, since the export writes its model folder
        // inside it.
        fs::create_directories(request.shipsFolder);
        return exportModern(request, display);
    }

    TempDir dir;
    RecordingDisplay display;
};

// A large GLB holds what the glTF of the same group holds: the same nodes, meshes and accessors
// over the same bytes, and the same PNGs; its JSON chunk is padded to 4 bytes, no more.
TEST_F(ModernExportTest, ALargeGlbHoldsWhatItsGltfHolds) {
    // Eight objects make the package at least 4 MiB (4 << 20 = 4194304 bytes), which the next
    // assertion requires.
    LargePackageShape shape;
    shape.objects = 8;
    shape.textures = 6;
    const std::string path = dir.file("large.pak");
    builder::writeFile(path, builder::build(largePackage(shape)));
    ASSERT_GE(fs::file_size(path), size_t{4} << 20);

    const RunOutcome glbOutcome = runFile(path, ExportFormat::Glb);
    ASSERT_TRUE(glbOutcome.finished) << glbOutcome.error;
    const std::string bytes = readFileBytes(glbOutcome.mainFile);
    const Glb glb = readGlb(glbOutcome.mainFile);
    const std::string jsonChunk = bytes.substr(20, word(bytes, 12));
    // At most 3 bytes of padding may follow the closing brace, the fewest that bring the chunk to
    // a multiple of 4.
    EXPECT_LE(jsonChunk.size() - (jsonChunk.rfind('}') + 1), 3u);
    // The GLB embeds its images, so it is the only file in the model folder.
    EXPECT_EQ(namesIn(glbOutcome.modelFolder), std::vector<std::string>{"Freighter_lod0.glb"});

    const RunOutcome gltfOutcome = runFile(path, ExportFormat::Gltf);
    ASSERT_TRUE(gltfOutcome.finished) << gltfOutcome.error;
    const json gltf = json::parse(readFileBytes(gltfOutcome.mainFile));
    const std::string bin = readFileBytes(gltfOutcome.modelFolder / "Freighter_lod0.bin");

    // These arrays are compared whole. Buffers and images differ between the two forms (a file URI
    // against a buffer view), so those are compared by their bytes below.
    for (const char* array : {"nodes", "meshes", "accessors", "materials"}) {
        EXPECT_EQ(glb.document[array], gltf[array]) << array;
    }
    auto viewBytes = [](const json& document, const std::string& buffer, size_t view) {
        const json& v = document["bufferViews"][view];
        return buffer.substr(v["byteOffset"].get<size_t>(), v["byteLength"].get<size_t>());
    };
    for (const json& accessor : gltf["accessors"]) {
        const size_t view = accessor["bufferView"].get<size_t>();
        // Both documents use the same view index for an accessor, so each view is looked up by one
        // index in both.
        ASSERT_TRUE(viewBytes(glb.document, glb.bin, view) == viewBytes(gltf, bin, view)) << view;
    }
    ASSERT_EQ(glb.document["images"].size(), gltf["images"].size());
    ASSERT_FALSE(gltf["images"].empty());
    for (size_t i = 0; i < gltf["images"].size(); ++i) {
        const json& image = glb.document["images"][i];
        const std::string png =
            readFileBytes(gltfOutcome.modelFolder / gltf["images"][i]["uri"].get<std::string>());
        // Image i of the GLB must hold the same bytes as the PNG file that the glTF's image i
        // names.
        EXPECT_TRUE(viewBytes(glb.document, glb.bin, image["bufferView"].get<size_t>()) == png)
            << i;
    }
}

// The classic export is no modern format: asked for it, the modern run refuses the request and
// writes nothing, not even the model folder.
TEST_F(ModernExportTest, AskedForTheClassicExportItWritesNothing) {
    const RunOutcome outcome = runFile(PAK_SAMPLES_DIR "/demo.pak", ExportFormat::Classic);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("classic"), std::string::npos) << outcome.error;
    // The ships folder stays empty: not even the model folder is created.
    EXPECT_EQ(namesIn(dir.path() / "ships"), std::vector<std::string>{});
}

TEST_F(ModernExportTest, DemoGlbHoldsEveryPolygonWithValidAttributesAndImages) {
    RunOutcome outcome = runFile(PAK_SAMPLES_DIR "/demo.pak", ExportFormat::Glb);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_EQ(outcome.mainFile.filename(), "Demo Skiff_lod0.glb");
    // On success, the status line names the main file that was written.
    EXPECT_EQ(display.status, "Wrote " + outcome.mainFile.string());
    Glb glb = readGlb(outcome.mainFile);
    const json& document = glb.document;
    EXPECT_EQ(document["asset"]["version"], "2.0");
    EXPECT_NE(document["asset"]["generator"].get<std::string>().find("pakexport"),
              std::string::npos);
    EXPECT_EQ(document["nodes"].size(), static_cast<size_t>(outcome.objects));
    EXPECT_EQ(document["images"].size(), static_cast<size_t>(outcome.images));
    EXPECT_GT(outcome.images, 0);

    int64_t triangles = 0;
    for (const json& mesh : document["meshes"]) {
        for (const json& primitive : mesh["primitives"]) {
            const json& attributes = primitive["attributes"];
            auto positions = accessorValues<float>(document, glb.bin, attributes["POSITION"]);
            const json& accessor = document["accessors"][attributes["POSITION"].get<size_t>()];
            for (size_t i = 0; i < positions.size(); ++i) {
                // The accessor's min and max are per component, so value i is checked against
                // bound i % 3.
                EXPECT_GE(positions[i], accessor["min"][i % 3].get<float>());
                EXPECT_LE(positions[i], accessor["max"][i % 3].get<float>());
            }
            auto normals = accessorValues<float>(document, glb.bin, attributes["NORMAL"]);
            for (size_t i = 0; i < normals.size(); i += 3) {
                // Every normal must be of unit length, within 1e-5.
                float length = std::hypot(normals[i], normals[i + 1], normals[i + 2]);
                EXPECT_NEAR(length, 1.0f, 1e-5f);
            }
            // Each triangle takes three indices, so a primitive holds count / 3 triangles.
            triangles +=
                document["accessors"][primitive["indices"].get<size_t>()]["count"].get<int64_t>() /
                3;
            ASSERT_TRUE(primitive.contains("material"));
            EXPECT_TRUE(
                document["materials"][primitive["material"].get<size_t>()]["pbrMetallicRoughness"]
                    .contains("baseColorTexture"));
        }
    }
    EXPECT_EQ(triangles, outcome.triangles);
    for (const json& image : document["images"]) {
        const json& view = document["bufferViews"][image["bufferView"].get<size_t>()];
        // A PNG begins with one byte and then "PNG", so bytes 1 to 3 are checked.
        EXPECT_EQ(glb.bin.substr(view["byteOffset"].get<size_t>() + 1, 3), "PNG");
    }
}

TEST_F(ModernExportTest, EveryFormatKeepsThePolygonCountOfEachDemoGroup) {
    // The demo package's groups 0 to 2 are each exported in the three formats, and their triangle
    // counts must match.
    for (int16_t groupNo = 0; groupNo < 3; ++groupNo) {
        std::map<ExportFormat, int64_t> triangles;
        for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Gltf, ExportFormat::Glb}) {
            RunOutcome outcome =
                runFile(PAK_SAMPLES_DIR "/demo.pak", format, ExportMode::SingleFile, 1.0, groupNo);
            ASSERT_TRUE(outcome.finished) << outcome.error;
            triangles[format] = outcome.triangles;
        }
        EXPECT_GT(triangles[ExportFormat::Obj], 0);
        EXPECT_EQ(triangles[ExportFormat::Obj], triangles[ExportFormat::Gltf]);
        EXPECT_EQ(triangles[ExportFormat::Obj], triangles[ExportFormat::Glb]);
    }
}

TEST_F(ModernExportTest, StandsTheModelUpWithoutMirroringAndScales) {
    // One triangle in the package's ground plane, its normal pointing up (package +z).
    builder::Package package;
    package.modelName = "Up";
    package.lists.resize(1);
    package.lists[0].objects = {builder::triangleObject("Tri", 10)};
    package.textures = {builder::smallTexture("HULL.PCX")};
    // The scale of 0.5 halves every coordinate. For example, the OBJ test's first vertex at -10
    // with scale 1 comes out at -5 here.
    RunOutcome outcome = run(package, ExportFormat::Glb, ExportMode::SingleFile, 0.5);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    Glb glb = readGlb(outcome.mainFile);
    const json& primitive = glb.document["meshes"][0]["primitives"][0];
    auto positions =
        accessorValues<float>(glb.document, glb.bin, primitive["attributes"]["POSITION"]);
    auto normals = accessorValues<float>(glb.document, glb.bin, primitive["attributes"]["NORMAL"]);
    auto indices = accessorValues<uint16_t>(glb.document, glb.bin, primitive["indices"]);
    ASSERT_EQ(indices.size(), 3u);
    // Package (x, y, z) lands at (-x, z, y) times the scale; the normal points to +Y.
    EXPECT_FLOAT_EQ(positions[3 * indices[0]], -5.0f);
    EXPECT_FLOAT_EQ(positions[3 * indices[0] + 1], 0.0f);
    EXPECT_FLOAT_EQ(normals[1], 1.0f);
    // Counter-clockwise seen from above: the cross product of the edges points up as well.
    auto corner = [&](int c) {
        size_t i = 3 * indices[static_cast<size_t>(c)];
        return std::array<float, 3>{positions[i], positions[i + 1], positions[i + 2]};
    };
    auto a = corner(0), b = corner(1), c = corner(2);
    // This is the y component of (b - a) × (c - a), which stays positive only if the winding was
    // kept through the change of axes.
    float crossY = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    EXPECT_GT(crossY, 0.0f);
}

TEST_F(ModernExportTest, StandardObjHasNoTrailingCommentsAndFlipsVBack) {
    builder::Package package;
    package.modelName = "Up";
    package.lists.resize(1);
    package.lists[0].objects = {builder::triangleObject("Tri", 10),
                                builder::triangleObject("Two", 20)};
    package.textures = {builder::smallTexture("HULL.PCX")};
    RunOutcome outcome = run(package, ExportFormat::Obj);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    std::string obj = readFileBytes(outcome.mainFile);
    // Unlike the classic export, lines end in a bare LF and carry no "#" comments.
    EXPECT_EQ(obj.find('\r'), std::string::npos);
    EXPECT_EQ(obj.find('#'), std::string::npos);
    // rfind with position 0 matches only at the start, so this checks how the file begins.
    EXPECT_EQ(obj.rfind("mtllib Up_lod0.mtl\no Tri\nv -10 0 0\n", 0), 0u) << obj;
    // The classic export's placement: the vertex with v = 64 of range 64 gets vt v = 1.
    EXPECT_NE(obj.find("vt 0 1\n"), std::string::npos) << obj;
    // The second object's faces name its own vertices.
    EXPECT_NE(obj.find("o Two\n"), std::string::npos);
    // The first object has 3 vertices, so the second's faces name vertices 4 to 6: numbering runs
    // on across objects in one file.
    EXPECT_NE(obj.find("f 4/4/4 5/5/5 6/6/6\n"), std::string::npos) << obj;
    std::string mtl = readFileBytes(outcome.modelFolder / "Up_lod0.mtl");
    EXPECT_NE(mtl.find("newmtl HULL.PCX\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("map_Kd HULL.PCX.png\n"), std::string::npos) << mtl;
    EXPECT_EQ(readFileBytes(outcome.modelFolder / "HULL.PCX.png").substr(1, 3), "PNG");
}

TEST_F(ModernExportTest, PngBesideTheModelIsKeptWhenEqualAndNeverReplacedWhenNot) {
    // The index picks the "two-objects-one-name" case; the awkward-package test asserts the cases'
    // order by name.
    builder::Package package = builder::modernExportCases()[5].package;  // two objects, one texture
    RunOutcome first = run(package, ExportFormat::Gltf);
    ASSERT_TRUE(first.finished) << first.error;
    const fs::path png = first.modelFolder / "HULL.PCX.png";
    const std::string written = readFileBytes(png);
    // A second run finds an equal PNG in place and keeps it, with no warning and no "-2" file.
    RunOutcome again = run(package, ExportFormat::Gltf);
    ASSERT_TRUE(again.finished);
    EXPECT_TRUE(again.warnings.empty());
    EXPECT_FALSE(fs::exists(first.modelFolder / "HULL.PCX-2.png"));

    // Once the PNG holds other bytes, the export leaves it alone. It writes its image as
    // "HULL.PCX-2.png", warns once, and the glTF names the new file.
    builder::writeFile(png.string(), "someone's own picture");
    RunOutcome third = run(package, ExportFormat::Gltf);
    ASSERT_TRUE(third.finished);
    EXPECT_EQ(readFileBytes(png), "someone's own picture");
    EXPECT_EQ(readFileBytes(first.modelFolder / "HULL.PCX-2.png"), written);
    ASSERT_EQ(third.warnings.size(), 1u);
    EXPECT_NE(third.warnings[0].text().find("HULL.PCX-2.png"), std::string::npos);
    EXPECT_NE(readFileBytes(third.mainFile).find("\"uri\":\"HULL.PCX-2.png\""), std::string::npos);
}

// Large textures are encoded two at a time, on two threads. Every image still belongs to its
// material, and a damaged texture among them still gives its one warning.
TEST_F(ModernExportTest, LargeTexturesEncodedTwoAtATimeKeepTheirPlaces) {
    // Two objects with 1000 polygons each use all four texture slots of each object, and the
    // textures of 128 × 128 pixels are large enough to be encoded in pairs.
    LargePackageShape shape;
    shape.objects = 2;
    shape.vertices = 30;
    shape.normals = 30;
    shape.polygons = 1000;  // every one of an object's four texture slots in use
    shape.textures = 6;
    shape.textureSide = 128;
    builder::Package package = largePackage(shape);
    package.textures[3].imageData.resize(100);  // SKIN004 ends before its image is full
    std::map<std::string, std::string> expected;
    for (const builder::Texture& texture : package.textures) {
        // The expected PNGs come from the same encoder, one for each texture whose pixel data
        // fills 128 × 128; the shortened SKIN004 gets none.
        std::vector<uint8_t> pixels(texture.imageData.begin(), texture.imageData.end());
        std::vector<uint8_t> palette(texture.palette.begin(), texture.palette.end());
        if (pixels.size() == 128u * 128u) {
            expected[texture.name] = encodeIndexedPng(texture.name, 128, 128, pixels,
                                                      std::span<const uint8_t, 768>(palette));
        }
    }
    expected.erase("SKIN001.PCX");  // named by no object

    for (ExportFormat format : {ExportFormat::Glb, ExportFormat::Gltf, ExportFormat::Obj}) {
        RunOutcome outcome = run(package, format);
        ASSERT_TRUE(outcome.finished) << outcome.error;
        // SKIN002 to SKIN006 are used; SKIN004 has no image.
        EXPECT_EQ(outcome.images, 4);
        ASSERT_EQ(outcome.warnings.size(), 1u);
        EXPECT_NE(outcome.warnings[0].text().find("SKIN004.PCX"), std::string::npos)
            << outcome.warnings[0].text();
        std::map<std::string, std::string> written;
        // GLB images are matched by their name in the document. For glTF and OBJ, the file
        // "<name>.png" is read from the model folder.
        if (format == ExportFormat::Glb) {
            Glb glb = readGlb(outcome.mainFile);
            for (const json& image : glb.document["images"]) {
                const json& view = glb.document["bufferViews"][image["bufferView"].get<size_t>()];
                written[image["name"]] = glb.bin.substr(view["byteOffset"].get<size_t>(),
                                                        view["byteLength"].get<size_t>());
            }
        } else {
            for (const auto& [name, png] : expected) {
                const fs::path file = outcome.modelFolder / (name + ".png");
                if (fs::exists(file)) {
                    written[name] = readFileBytes(file);
                }
            }
        }
        // Equal sizes show that no expected image is missing and none is written extra.
        ASSERT_EQ(written.size(), expected.size());
        for (const auto& [name, png] : expected) {
            EXPECT_TRUE(written[name] == png) << name;
        }
    }
}

// What each awkward package gives in GLB: the nodes and meshes, the warnings, the images.
// What a modern file holds, the same for every format: its triangles by material name, and how
// many of them repeat a vertex.
struct HeldFaces {
    std::map<std::string, int64_t> trianglesByMaterial;
    int64_t repeatingAVertex = 0;

    // The corners are vertex indices. Any two being equal counts the triangle once as repeating a
    // vertex.
    void add(const std::string& material, std::array<uint64_t, 3> corners) {
        ++trianglesByMaterial[material];
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) {
            ++repeatingAVertex;
        }
    }
};

HeldFaces facesOfGlb(const Glb& glb) {
    HeldFaces held;
    const json& document = glb.document;
    // value() gives an empty array when the document has no meshes, as for a group without
    // objects.
    for (const json& mesh : document.value("meshes", json::array())) {
        for (const json& primitive : mesh["primitives"]) {
            const std::string material =
                document["materials"][primitive["material"].get<size_t>()]["name"];
            const size_t accessor = primitive["indices"].get<size_t>();
            // The indices are read as uint16_t just below, so the accessor must hold unsigned
            // shorts.
            EXPECT_EQ(document["accessors"][accessor]["componentType"], 5123);  // small cases
            const auto indices = accessorValues<uint16_t>(document, glb.bin, accessor);
            // k + 2 < size takes whole triples only, so a trailing partial triple is skipped.
            for (size_t k = 0; k + 2 < indices.size(); k += 3) {
                held.add(material, {indices[k], indices[k + 1], indices[k + 2]});
            }
        }
    }
    return held;
}

HeldFaces facesOfObj(const std::string& text) {
    HeldFaces held;
    std::istringstream lines(text);
    std::string line, material;
    while (std::getline(lines, line)) {
        // Each usemtl sets the material for the faces after it; faces before any usemtl count
        // under "".
        if (line.starts_with("usemtl ")) {
            material = line.substr(7);
        } else if (line.starts_with("f ")) {
            std::array<uint64_t, 3> corners{};
            std::istringstream corner(line.substr(2));
            for (uint64_t& index : corners) {
                std::string word;
                corner >> word;
                // A corner is written "v/vt/vn", and the part before the first '/' is the vertex
                // index. For example, "4/4/4" gives 4.
                index = std::stoull(word.substr(0, word.find('/')));
            }
            held.add(material, corners);
        }
    }
    return held;
}

// Holds one awkward case's expected result: its GLB node and mesh counts, its triangles, how many
// are untextured, parts of its warnings and its image count.
struct CaseExpectation {
    const char* name;
    size_t nodes;
    size_t meshes;
    int64_t triangles;
    int64_t untextured;                 // of the triangles
    std::vector<const char*> warnings;  // a part of each warning, in order
    int images;
};

// Every polygon whose vertex and normal references resolve and whose corners are three different
// vertices reaches every format, under the plain material "untextured" where its texture is
// missing; the rest is counted, one warning line per object and kind.
TEST_F(ModernExportTest, AwkwardPackagesKeepEveryFaceWithAreaAndSumTheirWarnings) {
    // The rows follow the order of modernExportCases, and each is matched to its case by name
    // below.
    const CaseExpectation expectations[] = {
        {"object-without-polygons", 2, 1, 1, 0, {}, 1},
        {"slot-beyond-texture-table",
         1,
         1,
         2,
         1,
         {"object row 1 (\"Beyond\"): 1 polygon names no texture of the table (first: polygon 2 "
          "at offset "},
         1},
        {"empty-texture-slot", 1, 1, 2, 1, {}, 1},
        {"texture-width-0", 1, 1, 1, 0, {"HULL.PCX"}, 0},
        {"latin1-and-nul-names", 1, 1, 1, 0, {}, 1},
        {"two-objects-one-name", 2, 2, 2, 0, {}, 1},
        {"group-without-objects", 0, 0, 0, 0, {}, 0},
        {"empty-texture-table",
         3,
         3,
         112,
         50,
         {"object row 2 (\"SRBQ4\"): 50 polygons name no texture of the table (first: polygon 1 "
          "at offset "},
         1},
        {"repeated-vertex-faces",
         1,
         1,
         1,
         0,
         {"object row 1 (\"Flat\"): 2 polygons do not name three different vertices (first: "
          "polygon 2 at offset "},
         1},
        {"texture-references-off-the-table",
         1,
         1,
         4,
         3,
         {"2 polygons name no texture of the table (first: polygon 3 at offset ",
          "1 polygon names a texture the package does not have (first: polygon 2 at offset "},
         1},
    };
    std::vector<builder::NamedPackage> cases = builder::modernExportCases();
    ASSERT_EQ(cases.size(), std::size(expectations));
    for (size_t i = 0; i < cases.size(); ++i) {
        const CaseExpectation& expected = expectations[i];
        SCOPED_TRACE(expected.name);
        ASSERT_EQ(cases[i].name, expected.name);
        for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Gltf, ExportFormat::Glb}) {
            SCOPED_TRACE(static_cast<int>(format));
            RunOutcome outcome = run(cases[i].package, format);
            ASSERT_TRUE(outcome.finished) << outcome.error;
            EXPECT_EQ(outcome.images, expected.images);
            EXPECT_EQ(outcome.triangles, expected.triangles);
            // The warnings must come in the order listed, one for each object and kind of fault.
            ASSERT_EQ(outcome.warnings.size(), expected.warnings.size());
            for (size_t w = 0; w < expected.warnings.size(); ++w) {
                EXPECT_NE(outcome.warnings[w].text().find(expected.warnings[w]), std::string::npos)
                    << outcome.warnings[w].text();
            }
            if (format == ExportFormat::Gltf) {
                continue;  // the same document as the GLB's
            }
            HeldFaces held;
            if (format == ExportFormat::Obj) {
                held = facesOfObj(readFileBytes(outcome.mainFile));
            } else {
                Glb glb = readGlb(outcome.mainFile);
                // value() lets a document with no nodes or meshes count as zero, as the group
                // without objects expects.
                EXPECT_EQ(glb.document.value("nodes", json::array()).size(), expected.nodes);
                EXPECT_EQ(glb.document.value("meshes", json::array()).size(), expected.meshes);
                held = facesOfGlb(glb);
            }
            int64_t total = 0;
            for (const auto& [material, triangles] : held.trianglesByMaterial) {
                total += triangles;
            }
            EXPECT_EQ(total, expected.triangles);
            // When no triangle lacks a texture, the map's operator[] inserts 0, which matches an
            // expected 0.
            EXPECT_EQ(held.trianglesByMaterial["untextured"], expected.untextured);
            EXPECT_EQ(held.repeatingAVertex, 0);
        }
    }
}

// A damaged object may hold any number of polygons that cannot be indexed: each is passed over,
// counted in one line with the first of them, and the sound polygon among them is kept.
TEST_F(ModernExportTest, ManyPolygonsLeftOutGiveOneLineWithTheirCount) {
    // The object starts with one sound triangle over 3 vertices. Each of the 250 triangles added
    // names vertex 4 + i at its third corner, beyond those 3.
    builder::Object object = builder::triangleObject("Holey", 0);
    for (int i = 0; i < 250; ++i) {
        object.polygons.push_back(builder::triangle(1, {1, 2, 4 + i}, {1, 1, 1}));
    }
    builder::Package package;
    package.modelName = "Holey";
    package.lists.resize(1);
    package.lists[0].objects = {object};
    package.textures = {builder::smallTexture("HULL.PCX")};
    for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Gltf, ExportFormat::Glb}) {
        RunOutcome outcome = run(package, format);
        ASSERT_TRUE(outcome.finished) << outcome.error;
        // Only the original triangle remains, in every format.
        EXPECT_EQ(outcome.triangles, 1);
        ASSERT_EQ(outcome.warnings.size(), 1u);
        // All 250 are reported in one warning line, which gives their count and points to polygon
        // 2, the first one added.
        EXPECT_NE(outcome.warnings[0].text().find(
                      "object row 1 (\"Holey\"): 250 polygons have a vertex or normal reference "
                      "that is no whole record (first: polygon 2 at offset "),
                  std::string::npos)
            << outcome.warnings[0].text();
        EXPECT_NE(
            outcome.warnings[0].text().find("vertex reference 132 of corner 3 lies beyond the 3 "
                                            "vertices); they are left out"),
            std::string::npos)
            << outcome.warnings[0].text();
    }
}

TEST_F(ModernExportTest, NamesAreCutAtNulAndCarriedAsUtf8) {
    // Index 4 is the "latin1-and-nul-names" case.
    builder::Package package = builder::modernExportCases()[4].package;
    RunOutcome outcome = run(package, ExportFormat::Glb);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // Latin-1 bytes in names are carried as their two-byte UTF-8 forms, in file names as well as
    // in the document.
    EXPECT_EQ(outcome.mainFile.filename(), "Sk\xC3\xA9l_lod0.glb");
    Glb glb = readGlb(outcome.mainFile);
    EXPECT_EQ(glb.document["nodes"][0]["name"], "N\xC3\xA4me");
    EXPECT_EQ(glb.document["materials"][0]["name"], "\xC3\x84RT.PCX");
    EXPECT_EQ(glb.document["images"][0]["name"], "\xC3\x84RT.PCX");
}

// The files a glTF or MTL names need no percent-decoding: every byte a URI would escape is "_"
// in their names, and two textures whose names become one get a file each.
TEST_F(ModernExportTest, FilesThatOtherFilesNameHavePlainNames) {
    builder::Object object = builder::triangleObject("Hull", 0);
    // The slot names hold a space, an underscore, the characters %, # and ?, and a Latin-1 byte,
    // so each rule for plain file names is met once.
    object.textures = {{"A B.PCX"}, {"A_B.PCX"}, {"%41#?.PCX"}, {"\xC4RT.PCX"}};
    // A fourth vertex lets the added polygons use corners 1, 4 and 2.
    object.vertices.push_back({0, 0, 1, 0, 0});
    for (int slot = 2; slot <= 4; ++slot) {
        // Slots 2 to 4 get a polygon each, so that all four slots are used.
        object.polygons.push_back(builder::triangle(slot, {1, 4, 2}, {1, 1, 1}));
    }
    builder::Package package;
    package.modelName = "My Ship%20#1";
    package.lists.resize(1);
    package.lists[0].objects = {object};
    for (const char* slot : {"A B.PCX", "A_B.PCX", "%41#?.PCX", "\xC4RT.PCX"}) {
        package.textures.push_back(builder::smallTexture(slot));
        package.textures.back().imageData[0] = static_cast<char>(package.textures.size());
    }
    // "A B.PCX" becomes "A_B.PCX", which collides with the real "A_B.PCX", so the second of them
    // gets "-2". The characters %, # and ? each become "_", and so does the Latin-1 byte.
    const std::vector<std::string> pngs = {"A_B.PCX.png", "A_B.PCX-2.png", "_41__.PCX.png",
                                           "_RT.PCX.png"};
    // The GLB holds the same images in its buffer, in the same order.
    RunOutcome glbOutcome = run(package, ExportFormat::Glb);
    ASSERT_TRUE(glbOutcome.finished) << glbOutcome.error;
    const Glb glb = readGlb(glbOutcome.mainFile);
    ASSERT_EQ(glb.document["images"].size(), pngs.size());
    // In round 2, the files of round 1 are equal and are kept, so there are still no warnings and
    // no "-2" names beyond the first.
    for (int round = 0; round < 2; ++round) {  // the second finds the files of the first
        SCOPED_TRACE(round);
        RunOutcome gltf = run(package, ExportFormat::Gltf);
        ASSERT_TRUE(gltf.finished) << gltf.error;
        EXPECT_TRUE(gltf.warnings.empty()) << gltf.warnings[0].text();
        // The main file keeps the model's name as it is. Only the files that other files name are
        // made plain, so "My Ship%20#1" becomes "My_Ship_20_1".
        EXPECT_EQ(gltf.mainFile.filename(), "My Ship%20#1_lod0.gltf");
        const json document = json::parse(readFileBytes(gltf.mainFile));
        EXPECT_EQ(document["buffers"][0]["uri"], "My_Ship_20_1_lod0.bin");
        EXPECT_TRUE(fs::exists(gltf.modelFolder / "My_Ship_20_1_lod0.bin"));
        ASSERT_EQ(document["images"].size(), pngs.size());
        for (size_t i = 0; i < pngs.size(); ++i) {
            EXPECT_EQ(document["images"][i]["uri"], pngs[i]);
            const json& view =
                glb.document["bufferViews"][glb.document["images"][i]["bufferView"].get<size_t>()];
            EXPECT_TRUE(
                readFileBytes(gltf.modelFolder / pngs[i]) ==
                glb.bin.substr(view["byteOffset"].get<size_t>(), view["byteLength"].get<size_t>()))
                << pngs[i];
        }

        RunOutcome obj = run(package, ExportFormat::Obj);
        ASSERT_TRUE(obj.finished) << obj.error;
        EXPECT_TRUE(obj.warnings.empty());
        const std::string mtl = readFileBytes(obj.modelFolder / "My Ship%20#1_lod0.mtl");
        for (const std::string& png : pngs) {
            EXPECT_NE(mtl.find("map_Kd " + png + "\n"), std::string::npos) << png;
        }
    }
}

TEST_F(ModernExportTest, MultipleObjFilesGiveObjectsOfOneNameTheirOwnFiles) {
    RunOutcome outcome =
        run(builder::modernExportCases()[5].package, ExportFormat::Obj, ExportMode::MultipleFiles);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    for (const char* name : {"Twin_lod0.obj", "Twin-2_lod0.obj"}) {
        std::string obj = readFileBytes(outcome.modelFolder / name);
        EXPECT_EQ(obj.rfind("mtllib two-objects-one-name_lod0.mtl\no Twin\n", 0), 0u) << name;
        EXPECT_NE(obj.find("f 1/1/1 2/2/2 3/3/3\n"), std::string::npos) << name;
    }
    // In multiple-file mode, the single main file is not written.
    EXPECT_FALSE(fs::exists(outcome.mainFile));
}

TEST_F(ModernExportTest, DamagedPackageStopsWithOneMessageAndLeavesNoFile) {
    builder::Package package = builder::modernExportCases()[0].package;
    package.lists[0].objects[1].headerOverrides[pak::kNoOfVerts - 1] = 1000000;
    for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Gltf, ExportFormat::Glb}) {
        RunOutcome outcome = run(package, format);
        EXPECT_FALSE(outcome.finished);
        EXPECT_NE(outcome.error.find("object row 2"), std::string::npos) << outcome.error;
        EXPECT_FALSE(fs::exists(outcome.mainFile)) << outcome.mainFile;
        // A failed run leaves "Export failed" as the status.
        EXPECT_EQ(display.status, "Export failed");
    }
}

TEST_F(ModernExportTest, GroupAllWritesEveryGroupInEveryFormat) {
    const std::string out = (dir.path() / "out").string();
    const fs::path model = dir.path() / "out" / "Demo Skiff";
    // Each format is paired with the extension of the main file it writes per group.
    const std::pair<const char*, const char*> formats[] = {
        {"classic", ".obj"}, {"obj", ".obj"}, {"gltf", ".gltf"}, {"glb", ".glb"}};
    for (const auto& [format, extension] : formats) {
        SCOPED_TRACE(format);
        // The output folder is cleared for each format, so files from an earlier format cannot
        // satisfy the checks.
        fs::remove_all(out);
        CliResult result = runCli({"export", PAK_SAMPLES_DIR "/demo.pak", "--group", "all",
                                   "--format", format, "--out", out});
        ASSERT_EQ(result.status, 0) << result.err;
        for (int groupNo = 0; groupNo < 3; ++groupNo) {
            EXPECT_TRUE(
                fs::exists(model / ("Demo Skiff_lod" + std::to_string(groupNo) + extension)));
        }
        // The demo package has groups 0 to 2 only, so no lod3 file may appear.
        EXPECT_FALSE(fs::exists(model / (std::string("Demo Skiff_lod3") + extension)));
    }
}

TEST_F(ModernExportTest, OptionsThatDoNotFitTheFormatAreWrongCalls) {
    // Each call must exit with status 2 and create no model folder. "--scale" without "--format"
    // is refused because the classic export is the default.
    const std::vector<std::vector<std::string>> calls = {
        {"--format", "fbx"},
        {"--scale", "2"},  // the classic export keeps package units
        {"--format", "obj", "--scale", "0"},
        {"--format", "obj", "--scale", "-1"},
        {"--format", "glb", "--multiple"},
        {"--group", "every"},
    };
    for (const std::vector<std::string>& options : calls) {
        std::vector<std::string> args = {"export", PAK_SAMPLES_DIR "/demo.pak", "--out",
                                         (dir.path() / "out").string()};
        args.insert(args.end(), options.begin(), options.end());
        CliResult result = runCli(args);
        // The first two options are printed to show which call failed.
        EXPECT_EQ(result.status, 2) << options[0] << " " << options[1];
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "Demo Skiff"));
    }
}

}  // namespace

}  // namespace pak
