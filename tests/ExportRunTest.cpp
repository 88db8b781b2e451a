/*
 * Runs the classic export end to end on packages built by the test builder. Each test writes a
 * package into a temporary folder, inspects its header as opening a file does, and exports one
 * group into the "ships" folder through doStuff. It then checks the files written, the pane texts,
 * the progress bars, the status and the RunOutcome. The fixture keeps the header, the carry-over,
 * the object table the run reports and the rows it changed, so exportAgain can repeat a run with
 * what earlier runs left. Failure, cancellation and a refused size limit must each end idle with
 * every file closed.
 */
#include "export/classic/ExportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/PakInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using builder::Object;

// An object texture entry with only its name set; every other field keeps its default.
builder::ObjectTexture texture(const std::string& name) {
    builder::ObjectTexture entry;
    entry.name = name;
    return entry;
}

// Three vertices, one normal and one triangle over them.
Object triangleObject(const std::string& name, int32_t x) {
    Object object;
    object.name = name;
    object.textures = {texture("HULL.PCX")};
    // Each vertex is {x, y, z, u, v}. The u and v values 0, 64 and 128 come out as vt 0, 0.5 and
    // 1. The writer swaps y and z, so {x, 1, 0} is written as "v x 0 1".
    object.vertices = {{x, 0, 0, 0, 0}, {x, 1, 0, 64, 64}, {x, 0, 1, 128, 128}};
    object.normals = {{0, 0, 1}};
    // Texture number 1, corners at vertices 1, 2 and 3, each with normal 1.
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1})};
    return object;
}

// Group 0 holds objects A and B, group 1 object C; one texture.
builder::Package twoGroups() {
    // The leading space of " Tug" is not carried into the folder or file names: the tests expect
    // "Tug" and "Tug_lod0".
    builder::Package package;
    package.modelName = " Tug";
    package.lists.resize(2);
    package.lists[0].objects = {triangleObject("A", 1), triangleObject("B", 2)};
    package.lists[1].objects = {triangleObject("C", 3)};
    builder::Texture hull;
    hull.name = "HULL.PCX";
    hull.width = 2;
    hull.height = 1;
    // The resulting PCX file is 128 + 2 + 768 bytes: these two image bytes between a 128-byte head
    // and a 768-byte tail.
    hull.imageData = "\x01\x02";
    package.textures = {hull};
    return package;
}

// The state the window would hold between runs. Each member lives for one test, so a second export
// in the same test sees the first one's carry-over.
class ExportRunTest : public ::testing::Test {
  protected:
    // Not recursive: TempDir already exists, and the export creates only the model folder inside
    // "ships".
    ExportRunTest() { fs::create_directory(ships()); }

    fs::path ships() const { return dir.path() / "ships"; }

    // Writes the package, inspects it as File > Open does and exports `groupNo`.
    RunOutcome run(const builder::Package& package, int16_t groupNo, ExportMode mode,
                   const std::string& fileName = "tug.pak") {
        writeAndInspect(package, fileName);
        return exportAgain(groupNo, mode, display);
    }
    void writeAndInspect(const builder::Package& package, const std::string& fileName) {
        packagePath = dir.file(fileName);
        builder::writeFile(packagePath, builder::build(package));
        // The header is kept, so exportAgain can re-export without reading the package again.
        const HeaderReading reading = inspectPackage(packagePath, display);
        EXPECT_TRUE(reading.accepted());
        header = reading.header;
    }
    // Exports the package inspected last again, with what the runs before carried over; the
    // group's objects, as the run tells them, go into `objects`.
    RunOutcome exportAgain(int16_t groupNo, ExportMode mode, RunDisplay& shown,
                           int64_t maxOutputBytes = kDefaultMaxOutputBytes) {
        // The callback keeps the last table it was told about and records every row number it is
        // given. A row number of 0 comes when the table is emptied, as the repeated-run test
        // shows.
        return doStuff(packagePath, header, carryOver, groupNo, mode, ships(), shown,
                       maxOutputBytes, {}, [this](const GroupObjects& told, int rowNo) {
                           objects = told;
                           changedRows.push_back(rowNo);
                       });
    }

    // The end state every run must reach, whether it succeeds or fails: the given status, and both
    // bars hidden and back at 0.
    void expectIdle(std::string_view status) {
        EXPECT_EQ(display.status, status);
        for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
            EXPECT_FALSE(display.bar(bar).visible);
            EXPECT_EQ(display.bar(bar).value, 0);
        }
    }

    TempDir dir;
    std::string packagePath;
    PakHeader header;
    // Passed by reference into each run. After one run has written a texture, the next run passes
    // over it.
    ExportCarryOver carryOver;
    GroupObjects objects;
    // Appended to across runs; tests clear it when they need only one run's rows.
    std::vector<int> changedRows;
    RecordingDisplay display;
};

TEST_F(ExportRunTest, SingleFileModeWritesTheGroupIntoOneFile) {
    // Group 0 holds A and B: 2 objects, 3 vertices each and 1 face each.
    RunOutcome outcome = run(twoGroups(), 0, ExportMode::SingleFile);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(outcome.objects, 2);
    EXPECT_EQ(outcome.vertices, 6);
    EXPECT_EQ(outcome.faces, 2);
    EXPECT_EQ(outcome.texturesWritten, 1);
    EXPECT_EQ(outcome.modelFolder, ships() / "Tug");

    // Object names are stored as 8 bytes padded with NULs, and the "g" lines write all 8 bytes.
    std::string a("A\0\0\0\0\0\0\0", 8), b("B\0\0\0\0\0\0\0", 8);
    // In one group file, vertex, texture-vertex and normal numbers run on across objects, so B's
    // face is 4/4/2 5/5/2 6/6/2. Each object still opens its material run with a "# q textureNo"
    // line.
    EXPECT_EQ(readFileBytes(ships() / "Tug" / "Tug_lod0.obj"),
              crlf({"mtllib Tug_lod0.mtl",
                    "# ",  //
                    "g " + a,
                    "v 1 0 0        # 1",
                    "vt 0 0",
                    "v 1 0 1        # 2",
                    "vt 0.5 0.5",
                    "v 1 1 0        # 3",
                    "vt 1 1",
                    "# 3 texture vertices",
                    "# 1 normals?",
                    "vn 0 0 1",
                    "# 1 faces",
                    "# q textureNo: 1",
                    "usemtl HULL.PCX",
                    "f 1/1/1 2/2/1 3/3/1             # 1",  //
                    "g " + b,
                    "v 2 0 0        # 4",
                    "vt 0 0",
                    "v 2 0 1        # 5",
                    "vt 0.5 0.5",
                    "v 2 1 0        # 6",
                    "vt 1 1",
                    "# 3 texture vertices",
                    "# 1 normals?",
                    "vn 0 0 1",
                    "# 1 faces",
                    "# q textureNo: 1",
                    "usemtl HULL.PCX",
                    "f 4/4/2 5/5/2 6/6/2             # 1"}));
    // One material for the package's one texture, using its file name both as the material name
    // and as the diffuse map.
    EXPECT_EQ(readFileBytes(ships() / "Tug" / "Tug_lod0.mtl"),
              crlf({"# texture no: 1", "newmtl HULL.PCX", "    Ka 1 1 1", "    Kd 1 1 1",
                    "    Ks 1 1 1", "    illum 1", "    Ns 8", "    map_Kd HULL.PCX"}));
    EXPECT_EQ(fs::file_size(ships() / "Tug" / "HULL.PCX"), 128u + 2 + 768);

    // objects at 128 + (12 + 2 * 44) + (12 + 44) = 284, each 300 bytes; vertices at +120
    std::string folder = (ships() / "Tug").string();
    // The vertex offsets are object start + 120: 284 + 120 = 404 for A, and 284 + 300 + 120 = 704
    // for B.
    EXPECT_EQ(display.paneText(Pane::Summary),
              crlf({"Opening " + folder + "/Tug_lod0.obj", "Opening " + folder + "/Tug_lod0.mtl",
                    "Max Progress bar: 8", "Adding group: " + a, "  VertexOffset: 404",
                    "  noOfVerts: 3", "Adding group: " + b, "  VertexOffset: 704", "  noOfVerts: 3",
                    "Calc MaxProgBar: 8"}));
    EXPECT_NE(display.paneText(Pane::Info).find("startOfObjList: 128\r\nSelected group is: 0\r\n"),
              std::string::npos);
    // Bar1's maximum is the 8 counted in the summary (6 vertices + 2 faces) plus 1. Bar2's maximum
    // is the group's 2 objects plus 1.
    EXPECT_EQ(display.bar(ProgressBar::Bar1).max, 8 + 1);
    EXPECT_EQ(display.bar(ProgressBar::Bar2).max, 2 + 1);
    // The run shows the idle status before it starts working.
    EXPECT_EQ(display.statusHistory.front(), "Idle...waiting");
    EXPECT_TRUE(display.messages.empty());
    expectIdle("Finished!");
}

TEST_F(ExportRunTest, MultipleFileModeWritesAFilePerObjectAndNoGroupFile) {
    // Group 1 holds only object C, so this checks the per-object file name and that the group
    // index appears in "lod1".
    RunOutcome outcome = run(twoGroups(), 1, ExportMode::MultipleFiles);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    std::string c("C\0\0\0\0\0\0\0", 8);
    // The file name comes from the object's name with its NUL padding cut off. The file opens with
    // the shared library line and an "# Object" line before the group line.
    EXPECT_EQ(readFileBytes(ships() / "Tug" / "C_lod1.obj"),
              crlf({"mtllib Tug_lod1.mtl", "# ", "# Object " + c, "g " + c, "v 3 0 0        # 1",
                    "vt 0 0", "v 3 0 1        # 2", "vt 0.5 0.5", "v 3 1 0        # 3", "vt 1 1",
                    "# 3 texture vertices", "# 1 normals?", "vn 0 0 1", "# 1 faces",
                    "# q textureNo: 1", "usemtl HULL.PCX", "f 1/1/1 2/2/1 3/3/1             # 1"}));
    EXPECT_FALSE(fs::exists(ships() / "Tug" / "Tug_lod1.obj"));
    EXPECT_TRUE(fs::exists(ships() / "Tug" / "Tug_lod1.mtl"));
    // The summary still reports opening the group file's name, although no such file is left in
    // the folder.
    EXPECT_TRUE(display.paneText(Pane::Summary)
                    .starts_with("Opening " + (ships() / "Tug" / "Tug_lod1.obj").string() +
                                 "\r\nOpening "));
    // The reported table holds only the exported group's rows.
    EXPECT_EQ(objects.rowCount(), 1);
    EXPECT_EQ(objects.row(1).name, c);
    expectIdle("Finished!");
}

// Two records of one name each keep their file: the second goes to "<name>-2_lod<N>.obj", and
// the Details pane says so. A record listed in two rows is one object and writes its one file.
TEST_F(ExportRunTest, MultipleFileModeGivesASecondObjectOfOneNameAFileOfItsOwn) {
    builder::Package package = twoGroups();
    package.lists[0].objects = {triangleObject("A", 1), triangleObject("A", 2),
                                triangleObject("A", 1)};
    // The third row lists the first row's record: 128 + 12 + 3 * 44 + 12 + 44.
    package.lists[0].objects[2].objectOffsetOverride = 328;
    RunOutcome outcome = run(package, 0, ExportMode::MultipleFiles);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    const fs::path tug = ships() / "Tug";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(tug)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"A-2_lod0.obj", "A_lod0.obj", "HULL.PCX", "Tug_lod0.mtl"}));
    EXPECT_NE(readFileBytes(tug / "A_lod0.obj").find("v 1 0 0 "), std::string::npos);
    EXPECT_NE(readFileBytes(tug / "A-2_lod0.obj").find("v 2 0 0 "), std::string::npos);
    const std::string details = display.paneText(Pane::Details);
    EXPECT_NE(details.find("Another object was written to A_lod0.obj: this one goes to "
                           "A-2_lod0.obj\r\n"),
              std::string::npos);
    // Row 3 repeats row 1's record, so no third file name is given out.
    EXPECT_EQ(details.find("this one goes to A-3"), std::string::npos);
}

TEST_F(ExportRunTest, ProgressMaximaCountVerticesPolygonsAndTextures) {
    builder::Package package;
    package.modelName = "Dock";
    package.lists.resize(1);
    for (int n : {1, 2}) {
        Object object;
        object.name = "O" + std::to_string(n);
        // Vertices 100 + 20 and polygons 50 + 10 add up to the 180 that the summary lines report
        // for every file name.
        object.vertices.resize(n == 1 ? 100 : 20);
        object.normals.resize(1);
        object.polygons.resize(n == 1 ? 50 : 10);
        object.textures.resize(n == 1 ? 5 : 2);
        package.lists[0].objects.push_back(object);
    }
    // Only the lowercase name "vorndock.pak" gets the fixed Bar1 maximum of 5000. The match is
    // case-sensitive, as "Vorndock.pak" shows. The other names get 180 + 2.
    const std::pair<const char*, float> cases[] = {
        {"dock.pak", 180 + 2},
        {"vorndock.pak", 5000},
        {"Vorndock.pak", 180 + 2},
    };
    for (const auto& [fileName, geometryMax] : cases) {
        // A new display per case, so the bar and pane checks see only this name's run.
        display = RecordingDisplay();
        ASSERT_TRUE(run(package, 0, ExportMode::SingleFile, fileName).finished) << fileName;
        EXPECT_EQ(display.bar(ProgressBar::Bar1).max, geometryMax) << fileName;
        EXPECT_NE(display.paneText(Pane::Summary).find("Max Progress bar: 180\r\n"),
                  std::string::npos);
        EXPECT_TRUE(display.paneText(Pane::Summary).ends_with("Calc MaxProgBar: 180\r\n"));
    }
}

TEST_F(ExportRunTest, ARepeatedRunRebuildsTheTableAndAddsToThePanes) {
    ASSERT_TRUE(run(twoGroups(), 0, ExportMode::SingleFile).finished);
    // Clearing here leaves only the second run's table changes in changedRows.
    changedRows.clear();
    RunOutcome second = exportAgain(0, ExportMode::SingleFile, display);
    ASSERT_TRUE(second.finished) << second.error;
    // Emptied, then each row added and filled.
    EXPECT_EQ(changedRows, (std::vector<int>{0, 1, 2, 1, 2}));
    EXPECT_EQ(objects.rowCount(), 2);
    std::string summary = display.paneText(Pane::Summary);
    // The panes are not cleared between runs: the second run's "Opening" follows straight after
    // the first run's last summary line.
    EXPECT_NE(summary.find("Calc MaxProgBar: 8\r\nOpening "), std::string::npos);
    // the texture was written by the first run and is passed over by the second
    EXPECT_EQ(second.texturesWritten, 0);
    EXPECT_EQ(second.texturesPassedOver, 1);
}

// The failure is the outcome's error; the window shows it in a message box
// (ExportFromWindowTest), pakexport on stderr.
TEST_F(ExportRunTest, AFailureEndsIdleWithItsErrorAndEveryFileClosed) {
    builder::Package hugeCount = twoGroups();
    // Header value 9 holds the vertex count, here 1073741824 for object row 2.
    hugeCount.lists[0].objects[1].headerOverrides[9 - 1] = 1 << 30;
    builder::Package negativeOffset = twoGroups();
    // Header value 16 holds the polygon offset relative to the object's start: -100000 + 284 gives
    // the -99716 in the expected text.
    negativeOffset.lists[0].objects[0].headerOverrides[16 - 1] = -100000;

    struct Case {
        const char* what;
        builder::Package package;
        std::string expected;
    };
    const Case cases[] = {
        {"huge vertex count", hugeCount, "the 1073741824 vertices of object row 2: "},
        {"negative polygon offset", negativeOffset,
         "the 1 polygons of object row 1: offset -99716 lies before the start of the file"},
    };
    for (const Case& c : cases) {
        display = RecordingDisplay();
        // Comparing open file handles before and after shows the failed run closed whatever it had
        // opened.
        long filesBefore = openFileCount();
        RunOutcome outcome = run(c.package, 0, ExportMode::SingleFile);
        EXPECT_FALSE(outcome.finished) << c.what;
        EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
        EXPECT_TRUE(outcome.error.starts_with(packagePath + ": ")) << outcome.error;
        EXPECT_EQ(outcome.errorFile, packagePath);
        // A read failure is not a refusal; only a No to the size question sets outputRefused.
        EXPECT_FALSE(outcome.outputRefused);
        EXPECT_EQ(openFileCount(), filesBefore) << c.what;
        expectIdle("Export failed");
    }
}

TEST_F(ExportRunTest, AFolderThatCannotBeCreatedStopsTheRun) {
    // A plain file named "Tug" stands where the model folder must go.
    builder::writeFile((ships() / "Tug").string(), "a file in the way");
    RunOutcome outcome = run(twoGroups(), 0, ExportMode::SingleFile);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("Cannot create the folder " + (ships() / "Tug").string()),
              std::string::npos)
        << outcome.error;
    expectIdle("Export failed");

    // Without "ships", the model folder's parent is missing, and the error carries the system's
    // own reason.
    fs::remove_all(ships());
    display = RecordingDisplay();
    outcome = exportAgain(0, ExportMode::SingleFile, display);
    EXPECT_NE(outcome.error.find("No such file or directory"), std::string::npos) << outcome.error;
}

// A display whose cancellation check reports that the user left the program at its n-th call.
class LeavingDisplay : public RecordingDisplay {
  public:
    explicit LeavingDisplay(long leaveAt) : leaveAt_(leaveAt) {}
    void checkCancel() override {
        // The base class counts the call first, so cancelChecks is 1 on the first call, and
        // leaveAt 1 leaves at once.
        RecordingDisplay::checkCancel();
        if (cancelChecks == leaveAt_) {
            throw runCancelled();
        }
    }

  private:
    long leaveAt_;
};

TEST_F(ExportRunTest, LeavingInMidRunClosesEverythingWithoutAMessage) {
    // The first run writes the files, so every later run meets the same folder contents.
    ASSERT_TRUE(run(twoGroups(), 0, ExportMode::MultipleFiles).finished);
    RecordingDisplay counting;
    // A full run on a counting display measures how many cancel checks one run makes. The loop
    // below then leaves at each of them in turn.
    ASSERT_TRUE(exportAgain(0, ExportMode::MultipleFiles, counting).finished);
    long pumpsOfARun = counting.cancelChecks;
    ASSERT_GT(pumpsOfARun, 10);
    for (long leaveAt = 1; leaveAt <= pumpsOfARun; ++leaveAt) {
        LeavingDisplay leaving(leaveAt);
        long filesBefore = openFileCount();
        RunOutcome outcome = exportAgain(0, ExportMode::MultipleFiles, leaving);
        EXPECT_TRUE(outcome.cancelled) << leaveAt;
        EXPECT_FALSE(outcome.finished);
        // Leaving is not a failure: there is no error text, only the cancelled status.
        EXPECT_TRUE(outcome.error.empty());
        EXPECT_EQ(openFileCount(), filesBefore);
        for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
            EXPECT_FALSE(leaving.bar(bar).visible);
        }
        EXPECT_EQ(leaving.status, "Export cancelled");
    }
}

// A group that could write more than the limit is let go on only when the display's question is
// answered Yes; No ends the run idle, with nothing written and no further message.
TEST_F(ExportRunTest, AGroupAboveTheOutputLimitAsksBeforeWriting) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Removing the model folder makes its existence afterwards show whether this run wrote
        // anything.
        fs::remove_all(ships() / "Tug");
        display.messages.clear();
        // One scripted answer for the one question the run is expected to ask.
        display.yesNoAnswers = {yes};
        writeAndInspect(twoGroups(), "tug.pak");
        // A limit of 100 bytes is far below what group 0 writes, so the question is always asked.
        RunOutcome outcome = exportAgain(0, ExportMode::SingleFile, display, 100);
        ASSERT_EQ(display.messages.size(), 1u);
        EXPECT_EQ(display.messages[0].title, "Zarnith: The Velmar Viewer");
        EXPECT_TRUE(
            display.messages[0].text.starts_with("Group 0 of " + packagePath + " may write up to "))
            << display.messages[0].text;
        EXPECT_EQ(outcome.finished, yes);
        EXPECT_EQ(outcome.outputRefused, !yes);
        EXPECT_EQ(outcome.error.empty(), yes);
        // After a No, even the model folder is not created.
        EXPECT_EQ(fs::exists(ships() / "Tug"), yes);
        expectIdle(yes ? "Finished!" : "Export cancelled");
    }
}

}  // namespace

}  // namespace pak
