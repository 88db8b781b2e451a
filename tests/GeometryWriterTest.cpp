/*
 * Tests GeometryWriter, which turns an ObjectMesh read by readObjectRow into OBJ text in either
 * one group file or a file per object. It also reports to the panes, the status line and the bars.
 * The fixture keeps the object table, the texture name table, the texture coordinate pair and the
 * display across exportSingle calls, as the window keeps them between runs, so tests can see what
 * carries over. tableOf rebuilds the object table straight from the package bytes instead of
 * loading it the usual way.
 */
#include "export/classic/GeometryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "export/classic/TextureNameTable.h"
#include "model/GroupObjects.h"
#include "model/ObjectMesh.h"
#include "model/PakReader.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

using builder::Normal;
using builder::Object;
using builder::ObjectTexture;
using builder::Vertex;

int32_t int32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);  // the test machine is little-endian
    return static_cast<int32_t>(value);
}

// The rows of the first object list, filled the way the table loading fills them: the name,
// the offset, and the 19 header values.
GroupObjects tableOf(const std::string& bytes) {
    GroupObjects table;
    // The first list's offset is at byte 100. Its entry count is 4 bytes into the list, and
    // 44-byte entries start 12 bytes in. Each entry begins with its object's offset.
    int32_t list = int32At(bytes, 100);
    int32_t entries = int32At(bytes, list + 4);
    for (int32_t j = 0; j < entries; ++j) {
        GroupObject row;
        row.offset = int32At(bytes, list + 12 + 44 * j);
        // The 8 name bytes sit 8 bytes into the object record, and header value k sits at 12 + 4k.
        row.name = bytes.substr(static_cast<size_t>(row.offset) + 8, 8);
        for (int k = 1; k <= 19; ++k) {
            row.values[k - 1] = int32At(bytes, static_cast<size_t>(row.offset) + 12 + 4 * k);
        }
        row.valuesRead = true;
        table.add(row);
    }
    return table;
}

builder::Package packageOf(std::vector<Object> objects) {
    builder::Package package;
    package.modelName = "Tug";
    package.lists.push_back({});
    package.lists[0].objects = std::move(objects);
    return package;
}

// The state the window keeps between runs, and a run of the geometry writer over a package.
class GeometryWriterTest : public ::testing::Test {
  protected:
    // Writes every row into one group file and gives its text.
    std::string exportSingle(const builder::Package& package) {
        // Strict reading is on here; the multiple-file test below leaves it at the reader's
        // default.
        std::string bytes = builder::build(package);
        builder::writeFile(dir.file("test.pak"), bytes);
        table = tableOf(bytes);
        PakReader pak(dir.file("test.pak"));
        pak.setStrict(true);
        {
            OutputFile groupFile(dir.path() / "group.obj", OutputFile::Mode::Replace);
            GeometryTarget target;
            target.groupFile = &groupFile;
            GeometryWriter writer(table, names, texCoord, display, target);
            for (int k = 1; k <= table.rowCount(); ++k) {
                writeRow(pak, writer, k);
            }
            // Read before the scope ends: the count belongs to the writer, which is gone after it.
            runningCount = writer.runningCount();
            groupFile.close();
        }
        return readFileBytes(dir.path() / "group.obj");
    }

    // Reads object row `rowNo` as the export does and writes it.
    void writeRow(PakReader& pak, GeometryWriter& writer, int rowNo) {
        // The same mesh is refilled for each row.
        readObjectRow(pak, table, rowNo, mesh);
        writer.writeObject(rowNo, mesh);
    }

    TempDir dir;
    ObjectMesh mesh;
    GroupObjects table;
    // Keeps material names by row place across exportSingle calls in one test.
    TextureNameTable names;
    // The last u and v written. A coordinate without range keeps its value from here.
    TexCoordPair texCoord;
    RecordingDisplay display;
    int64_t runningCount = 0;
};

ObjectTexture named(const std::string& name, std::array<uint8_t, 4> bytes, float f, int16_t s1,
                    int16_t s2, int32_t l) {
    return ObjectTexture{name, bytes, f, s1, s2, l};
}

// One object with every kind of line: a texture table with named and empty entries, vertices,
// normals and four polygons that switch materials.
Object hull() {
    Object object;
    object.name = "HULL";
    // The first name holds a space, and its material comes out as "AB". The third entry is empty
    // and fills no slot.
    object.textures = {named("AB CD", {1, 2, 3, 4}, 0.5f, -3, 7, 100000),
                       named("ABC", {0, 0, 0, 255}, -0.25f, 0, -1, -2), ObjectTexture{}};
    // The last vertex's u of 56 is written as 0.846154, and that value is left in texCoord
    // afterwards.
    object.vertices = {{1, 2, 3, 40, 0}, {-4, 5, -6, 72, 64}, {7, 8, 9, 56, 128}};
    object.normals = {{4, 5, 6}, {-1, 0, 1}};
    builder::Polygon first;  // corners 1, 2, 3 and normals 1, 2, 1
    // References are byte offsets: vertices are 44 bytes apart and normals 16, so 0, 44, 88 are
    // vertices 1 to 3 and 0, 16 are normals 1 and 2.
    first.vertexRefs = {0, 44, 88};
    first.normalRefs = {0, 16, 0};
    builder::Polygon halfway = first;
    // An offset of 22 is half a vertex record, and it comes out as "1.5" in the face line.
    halfway.vertexRefs = {22, 44, 88};
    builder::Polygon second = builder::triangle(2, {3, 2, 1}, {2, 2, 2});
    builder::Polygon fourth = builder::triangle(1, {1, 3, 2}, {1, 1, 1});
    object.polygons = {first, halfway, second, fourth};
    return object;
}

TEST_F(GeometryWriterTest, WritesAnObjectLineByLine) {
    std::string obj = exportSingle(packageOf({hull()}));
    std::string name("HULL\0\0\0\0", 8);
    // The y and z of each vertex are swapped ({1, 2, 3} is written as "v 1 3 2"). The first
    // material of an object is marked "# q textureNo" and later switches "# textureNo".
    EXPECT_EQ(obj, crlf({
                       "g " + name,
                       "v 1 3 2        # 1",
                       "vt 0.692308 0",
                       "v -4 -6 5        # 2",
                       "vt 1 0.5",
                       "v 7 9 8        # 3",
                       "vt 0.846154 1",
                       "# 3 texture vertices",
                       "# 2 normals?",
                       "vn 4 5 6",
                       "vn -1 0 1",
                       "# 4 faces",
                       "# q textureNo: 1",
                       "usemtl AB",
                       "f 1/1/1 2/2/2 3/3/1             # 1",
                       "f 1.5/1.5/1 2/2/2 3/3/1             # 2",
                       "# textureNo: 2",
                       "usemtl ABC",
                       "f 3/3/2 2/2/2 1/1/2             # 3",
                       "# textureNo: 1",
                       "usemtl AB",
                       "f 1/1/1 3/3/1 2/2/1             # 4",
                   }));
    // 3 vertices + 4 faces. Bar1 shows the same 7, and Bar2 shows 1 object.
    EXPECT_EQ(runningCount, 7);
    EXPECT_EQ(texCoord.u, static_cast<float>(88.0 / 104.0));
    EXPECT_EQ(texCoord.v, 1.0f);

    // the object starts at 184: 128 header bytes, one list of one entry
    EXPECT_EQ(display.paneText(Pane::Details), crlf({
                                                   "Number of obj textures: 3",
                                                   "     AB CD - (1) 2 3 4  .5 -3  7  100000 ",
                                                   "     ABC - (0) 0 0 255 -.25  0 -1 -2 ",
                                                   "VertexOffset: 360",
                                                   "noOfVerts: 3",
                                                   "VertexOffset: 524",
                                                   "noOfVerts: 4",
                                               }));
    EXPECT_EQ(display.paneText(Pane::Summary), crlf({
                                                   "Adding group: " + name,
                                                   "  VertexOffset: 360",
                                                   "  noOfVerts: 3",
                                               }));
    EXPECT_EQ(display.statusHistory,
              (std::vector<std::string>{"Getting texture info", "Getting 3 vertices",
                                        "Getting normals...", "Getting polygon data..."}));
    EXPECT_EQ(display.bar(ProgressBar::Bar1).value, 7);
    EXPECT_EQ(display.bar(ProgressBar::Bar2).value, 1);
    const std::vector<std::string> materials = names.materialNames(1);
    ASSERT_EQ(materials.size(), 3u);  // slot 3 was never filled
    EXPECT_EQ(materials[1], "AB");
}

// The "vt" lines of an OBJ text.
std::vector<std::string> textureVertexLines(const std::string& obj) {
    std::vector<std::string> lines;
    size_t start = 0;
    while ((start = obj.find("vt ", start)) != std::string::npos) {
        size_t end = obj.find("\r\n", start);
        // A line runs from "vt " up to the CRLF, without it.
        lines.push_back(obj.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Vertices that differ only in u, with v left at 0.
Object withUs(std::initializer_list<int32_t> us) {
    Object object;
    object.name = "U";
    for (int32_t u : us) {
        object.vertices.push_back(Vertex{0, 0, 0, u, 0});
    }
    return object;
}

TEST_F(GeometryWriterTest, ScalesTextureCoordinatesByTheirRange) {
    struct Case {
        std::initializer_list<int32_t> us;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{0, 64, 128}, {"vt 0 0", "vt 0.5 0", "vt 1 0"}},
        {{40, 72}, {"vt 0.692308 0", "vt 1 0"}},
        {{-10, 0, 10}, {"vt 0 0", "vt 0.5 0", "vt 1 0"}},
        {{0, 5, 128}, {"vt 0 0", "vt 0.039062 0", "vt 1 0"}},
        {{0, 3, 128}, {"vt 0 0", "vt 0.023438 0", "vt 1 0"}},
        // extremes of the 32-bit range are scaled without overflow
        {{INT32_MIN, INT32_MAX}, {"vt 0 0", "vt 1 0"}},
    };
    for (const Case& c : cases) {
        // Reset for each case, so no coordinate keeps a value from the case before.
        texCoord = {};
        EXPECT_EQ(textureVertexLines(exportSingle(packageOf({withUs(c.us)}))), c.lines)
            << c.lines[1];
    }
}

TEST_F(GeometryWriterTest, ACoordinateWithoutRangeKeepsItsLastValueAcrossObjectsAndRuns) {
    // all u are 0: rangeU is 0, and the v of each vertex still scales
    Object flat = withUs({0, 0});
    // Only v has a range here: 0 and 64 give 0 and 1, while u keeps texCoord's starting 0.
    flat.vertices[1].v = 64;
    EXPECT_EQ(textureVertexLines(exportSingle(packageOf({flat}))),
              (std::vector<std::string>{"vt 0 0", "vt 0 1"}));

    // the v of the ramp are all 0 as well, so they keep the 1 of the run before
    Object ramp = withUs({0, 5, 128});
    // In this run the ramp's v keeps the 1 left by the run before. Then flat's u keeps the ramp's
    // last u of 1, which gives "vt 1 0" and "vt 1 1".
    EXPECT_EQ(textureVertexLines(exportSingle(packageOf({ramp, flat}))),
              (std::vector<std::string>{"vt 0 1", "vt 0.039062 1", "vt 1 1", "vt 1 0", "vt 1 1"}));
    // a later run starts from the pair the last one left
    EXPECT_EQ(textureVertexLines(exportSingle(packageOf({flat}))),
              (std::vector<std::string>{"vt 1 0", "vt 1 1"}));
}

TEST_F(GeometryWriterTest, AnEmptyObjectWritesItsGroupLineAndThreeCounts) {
    // Set beforehand, so the checks below show that an object without vertices leaves the pair
    // alone.
    texCoord = {0.25f, 0.75f};
    Object empty;
    // Eight characters fill the name, so this group line has no NUL padding.
    empty.name = "NOTHING!";
    EXPECT_EQ(exportSingle(packageOf({empty})),
              crlf({"g NOTHING!", "# 0 texture vertices", "# 0 normals?", "# 0 faces"}));
    EXPECT_EQ(texCoord.u, 0.25f);
    EXPECT_EQ(texCoord.v, 0.75f);
    EXPECT_EQ(runningCount, 0);
}

// The writer formats what the mesh holds and stops with the mesh's fault where its reading
// stopped: the lines before the fault are written, as when the writer read the package itself.
TEST_F(GeometryWriterTest, AMeshReadUpToAFaultIsWrittenUpToItAndThenItsFaultIsThrown) {
    Object object;
    object.name = "HALF";
    object.vertices = {{1, 2, 3}};
    object.normals = {{0, 0, 1}};
    // Header value 11 holds the normal count. 100000 normals run past the end, so reading stops at
    // the normals.
    object.headerOverrides[11 - 1] = 100000;  // the normals run past the end
    const std::string bytes = builder::build(packageOf({object}));
    builder::writeFile(dir.file("test.pak"), bytes);
    table = tableOf(bytes);
    PakReader pak(dir.file("test.pak"));
    pak.setStrict(true);
    {
        OutputFile groupFile(dir.path() / "group.obj", OutputFile::Mode::Replace);
        GeometryTarget target;
        target.groupFile = &groupFile;
        GeometryWriter writer(table, names, texCoord, display, target);
        readObjectRow(pak, table, 1, mesh);
        EXPECT_EQ(mesh.readUpTo, ObjectMesh::Part::Normals);
        // The vertices read before the fault are written first, and then the mesh's fault is
        // thrown.
        EXPECT_PAK_ERROR(writer.writeObject(1, mesh), ErrorKind::DamagedPackage);
        groupFile.close();
    }
    EXPECT_EQ(readFileBytes(dir.path() / "group.obj"),
              crlf({std::string("g HALF\0\0\0\0", 10), "v 1 3 2        # 1", "vt 0 0",
                    "# 1 texture vertices"}));
    EXPECT_EQ(display.statusHistory.back(), "Getting normals...");
}

TEST_F(GeometryWriterTest, FacesOfASingleFileNameTheirOwnObjectsElements) {
    Object a;
    a.name = "A";
    a.vertices = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    a.normals = {{1, 0, 0}};
    a.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1})};
    Object b;
    b.name = "B";
    b.vertices = {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    b.normals = {{0, 1, 0}, {0, 0, 1}};
    // In the group file, B's indices move past A's 3 vertices and 1 normal: {4, 2, 3} with normals
    // {2, 1, 2} becomes 7/7/3 5/5/2 6/6/3.
    b.polygons = {builder::triangle(1, {4, 2, 3}, {2, 1, 2})};
    std::string obj = exportSingle(packageOf({a, b}));
    EXPECT_NE(obj.find("v 3 0 0        # 3\r\n"), std::string::npos);
    EXPECT_NE(obj.find("v 4 0 0        # 4\r\n"), std::string::npos);
    EXPECT_NE(obj.find("v 7 0 0        # 7\r\n"), std::string::npos);
    EXPECT_NE(obj.find("f 1/1/1 2/2/1 3/3/1             # 1\r\n"), std::string::npos);
    EXPECT_NE(obj.find("f 7/7/3 5/5/2 6/6/3             # 1\r\n"), std::string::npos);
    // 3 + 4 vertices and 2 faces.
    EXPECT_EQ(runningCount, 9);
}

TEST_F(GeometryWriterTest, MaterialsComeFromTheNearestSlotAndUnfilledSlotsNameNothing) {
    Object object;
    object.name = "M";
    object.textures = {named("ONE.PCX", {}, 0, 0, 0, 0), named("TWO.PCX", {}, 0, 0, 0, 0),
                       ObjectTexture{}};
    object.vertices = {{}};
    object.normals = {{}};
    // Texture references are byte offsets of 28 per entry, read as offset / 28 + 1: 14 gives 1.5,
    // 280 gives 11, and -56 gives -1.
    for (int32_t textureRef : {14, 42, 56, 280, -28, -56}) {
        builder::Polygon polygon;
        polygon.textureRef = textureRef;
        object.polygons.push_back(polygon);
    }
    std::string obj = exportSingle(packageOf({object}));
    std::string materials;
    for (size_t at = obj.find("textureNo"); at != std::string::npos;
         at = obj.find("textureNo", at + 1)) {
        size_t end = obj.find("\r\n", obj.find("\r\n", at) + 2);
        materials += obj.substr(at, end - at) + "|";
    }
    EXPECT_EQ(materials,
              "textureNo: 1.5\r\nusemtl TWO.PCX|"  // 1.5 and 2.5 both go to the even slot 2
              "textureNo: 2.5\r\nusemtl TWO.PCX|"
              "textureNo: 3\r\nusemtl |"  // an empty entry fills nothing
              "textureNo: 11\r\nusemtl |"
              "textureNo: 0\r\nusemtl |"
              "textureNo: -1\r\nusemtl |");
}

TEST_F(GeometryWriterTest, SlotsKeepNamesOfAnEarlierRunInTheSameRowPlace) {
    Object first;
    first.name = "FIRST";
    first.textures = {named("OLD.PCX", {}, 0, 0, 0, 0), named("KEPT.PCX", {}, 0, 0, 0, 0)};
    first.vertices = {{}};
    first.normals = {{}};
    exportSingle(packageOf({first}));

    Object later = first;
    // The empty second entry leaves slot 2 as the earlier run filled it, so the texture-2 polygon
    // still uses KEPT.PCX.
    later.textures = {named("NEW.PCX", {}, 0, 0, 0, 0), ObjectTexture{}};
    later.polygons = {builder::triangle(1, {1, 1, 1}, {1, 1, 1}),
                      builder::triangle(2, {1, 1, 1}, {1, 1, 1})};
    std::string obj = exportSingle(packageOf({later}));
    EXPECT_NE(obj.find("usemtl NEW.PCX\r\n"), std::string::npos);
    EXPECT_NE(obj.find("usemtl KEPT.PCX\r\n"), std::string::npos);
}

TEST_F(GeometryWriterTest, MultipleFilesCarryTheObjectHeadAndCountFromOne) {
    Object a;
    // The file name replaces the "/" with "_" and stops at the NUL: "A_B_lod2.obj". The object and
    // group lines keep all 8 raw bytes.
    a.name = std::string("A/B\0C", 5);
    a.vertices = {{1, 2, 3}};
    a.normals = {{0, 0, 1}};
    a.polygons = {builder::triangle(1, {1, 1, 1}, {1, 1, 1})};
    Object b = a;
    // Trailing spaces stay in the file name.
    b.name = "SECOND  ";
    std::string bytes = builder::build(packageOf({a, b}));
    builder::writeFile(dir.file("test.pak"), bytes);
    table = tableOf(bytes);
    PakReader pak(dir.file("test.pak"));
    GeometryTarget target;
    target.mode = ExportMode::MultipleFiles;
    target.modelFolder = dir.path();
    // Every per-object file points at this one shared library.
    target.materialLibrary = "Tug_lod2.mtl";
    target.groupNo = 2;
    GeometryWriter writer(table, names, texCoord, display, target);
    writeRow(pak, writer, 1);
    writeRow(pak, writer, 2);

    std::string rawA("A/B\0C\0\0\0", 8);
    EXPECT_EQ(
        readFileBytes(dir.path() / "A_B_lod2.obj"),
        crlf({"mtllib Tug_lod2.mtl", "# ", "# Object " + rawA, "g " + rawA, "v 1 3 2        # 1",
              "vt 0 0", "# 1 texture vertices", "# 1 normals?", "vn 0 0 1", "# 1 faces",
              "# q textureNo: 1", "usemtl ", "f 1/1/1 1/1/1 1/1/1             # 1"}));
    std::string second = readFileBytes(dir.path() / "SECOND  _lod2.obj");
    EXPECT_TRUE(second.starts_with(crlf({"mtllib Tug_lod2.mtl", "# ", "# Object SECOND  "})));
    // Numbers restart at 1 in each object's own file.
    EXPECT_NE(second.find("v 1 3 2        # 1\r\n"), std::string::npos);
    EXPECT_NE(second.find("f 1/1/1 1/1/1 1/1/1"), std::string::npos);
}

TEST_F(GeometryWriterTest, CountsThatThePackageCannotHoldStopBeforeAnythingIsAllocated) {
    // the object is at 184 and 92 + 44 bytes long: its vertices start at 276, its other blocks
    // at 320; the empty texture list ends the package at 324
    struct Case {
        int valueNo;
        int32_t value;
        const char* message;
    };
    const Case cases[] = {
        {9, 2000000000,
         "test.pak: the 2000000000 vertices of object row 1: 88000000000 bytes at offset 276 run "
         "past the end of the package (324 bytes)"},
        {11, 100000, "the 100000 normals of object row 1: 1600000 bytes at offset 320 run past"},
        {10, 3, "the 3 polygons of object row 1: 96 bytes at offset 320 run past"},
        {8, 1 << 30, "the 1073741824 object texture entries of object row 1: 30064771072 bytes"},
        {15, -1000,
         "the 1 vertices of object row 1: offset -816 lies before the start of the file"},
    };
    for (const Case& c : cases) {
        Object object;
        object.name = "BAD";
        object.vertices = {{}};
        object.headerOverrides[c.valueNo - 1] = c.value;
        try {
            exportSingle(packageOf({object}));
            ADD_FAILURE() << c.message;
        } catch (const PakError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace

}  // namespace pak
