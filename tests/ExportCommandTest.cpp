/*
 * Tests of `pakexport export`, and a few of `info`, that build small packages in memory, run the
 * command and check what it leaves behind: the files in the model folder, the summary lines on
 * standard output, the messages on standard error, the exit status and the three logs. Most tests
 * start from `tug()` and change one part of it to reach a case. The fixture gives each test its
 * own temporary folder; `package` writes a package there and `out` names an output folder without
 * making it. Exit status 0 means all packages were exported, 1 that a package failed and 2 a wrong
 * call.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

#include "cli/ExportCommand.h"
#include "cli/PakexportCli.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Counts '\n' characters only, so it counts the messages or summary lines of a stream, each of
// which ends in a newline; a last line without one is not counted.
size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// One object of three vertices, one normal and one triangle, and one texture of 2 x 1 pixels.
builder::Package tug() {
    // The model name begins with a space, yet the folder, the file names and the info log below
    // all read "Tug" without it.
    builder::Package package;
    package.modelName = " Tug";
    package.lists.resize(1);
    package.lists[0].value1 = 1;
    package.lists[0].value3 = 3;
    builder::Object object;
    object.name = "A";
    builder::ObjectTexture hull;
    hull.name = "HULL.PCX";
    // These bytes appear in the details log as "(1) 0 0 255" after the texture's name.
    hull.bytes = {1, 0, 0, 255};
    hull.f = 1.0f;
    object.textures = {hull};
    // The expected obj swaps the last two coordinates ("v 1 3 2" for the first vertex) and turns
    // the texture coordinates 0, 64 and 128 into 0, 0.5 and 1.
    object.vertices = {{1, 2, 3, 0, 0}, {4, 5, 6, 64, 64}, {7, 8, 9, 128, 128}};
    object.normals = {{0, 0, 1}};
    // Vertex and normal indices start at 1: the obj face is "f 1/1/1 2/2/1 3/3/1", each vertex
    // with its own texture vertex and all three with the one normal.
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1})};
    package.lists[0].objects = {object};
    builder::Texture texture;
    texture.name = "HULL.PCX";
    texture.width = 2;
    texture.height = 1;
    // Two pixel bytes for the 2 x 1 image; the written PCX holds them after its 128-byte header
    // and before the 768-byte palette.
    texture.imageData = "\x01\x02";
    texture.palette = builder::greyPalette();
    package.textures = {texture};
    return package;
}

class PakexportExport : public ::testing::Test {
  protected:
    // Makes the parent folders first, so that names such as "a/tug.pak" can be used; returns the
    // full path.
    std::string package(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        builder::writeFile(path, bytes);
        return path;
    }
    // Only names the folder; the tests of wrong calls check that it is still absent afterwards.
    std::string out() const { return dir.file("out"); }

    TempDir dir;
};

TEST_F(PakexportExport, WritesTheFilesAndThePaneLogsOfAPackage) {
    std::string path = package("tug.pak", builder::build(tug()));
    CliResult result = runCli({"export", path, "--out", out(), "--log-dir", dir.file("logs")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::string folder = out() + "/Tug";
    EXPECT_EQ(result.out, path +
                              ": 1 object, 3 vertices, 1 face, 1 texture written, 0 "
                              "passed over -> " +
                              folder + "\n");

    // The object name is stored in 8 bytes padded with NULs, and the obj and logs carry the
    // padding as it is.
    std::string a("A\0\0\0\0\0\0\0", 8);
    EXPECT_EQ(readFileBytes(folder + "/Tug_lod0.obj"),
              crlf({"mtllib Tug_lod0.mtl", "# ", "g " + a, "v 1 3 2        # 1", "vt 0 0",
                    "v 4 6 5        # 2", "vt 0.5 0.5", "v 7 9 8        # 3", "vt 1 1",
                    "# 3 texture vertices", "# 1 normals?", "vn 0 0 1", "# 1 faces",
                    "# q textureNo: 1", "usemtl HULL.PCX", "f 1/1/1 2/2/1 3/3/1             # 1"}));
    EXPECT_EQ(readFileBytes(folder + "/Tug_lod0.mtl"),
              crlf({"# texture no: 1", "newmtl HULL.PCX", "    Ka 1 1 1", "    Kd 1 1 1",
                    "    Ks 1 1 1", "    illum 1", "    Ns 8", "    map_Kd HULL.PCX"}));
    std::string pcx = readFileBytes(folder + "/HULL.PCX");
    // 128 + 2 + 768 = 898 bytes: header, the two pixel bytes, then the palette.
    ASSERT_EQ(pcx.size(), 128u + 2 + 768);
    EXPECT_EQ(pcx.substr(128), "\x01\x02" + builder::greyPalette());

    // the object is at 128 + 12 + 44 = 184: vertices at +120, normals at +252, polygons at +268;
    // the texture list at 184 + 300 = 484 ends at 484 + 4 + 28 + 2 + 768 = 1286
    EXPECT_EQ(
        readFileBytes(dir.file("logs/info.log")),
        crlf({"Object name:Tug", "No of object groups: 1", "Header info offset: 0",
              "Texture list offset: 484", "Texture list end: 1286", "No of textures: 1",
              "startOfObjList: 128", "Selected group is: 0", "Object list no 1 from file pos 129",
              "  Unknown1: 1", "  Number of entries in object list: 1", "  ObjectOffset: 184"}));
    EXPECT_EQ(readFileBytes(dir.file("logs/details.log")),
              crlf({a, "--------", "   noOfTextures: 1", "484", "  noOfTextures 1",
                    "Number of obj textures: 1", "     HULL.PCX - (1) 0 0 255  1  0  0  0 ",
                    "VertexOffset: 304", "noOfVerts: 3", "VertexOffset: 452", "noOfVerts: 1"}));
    EXPECT_EQ(readFileBytes(dir.file("logs/summary.log")),
              crlf({"Opening " + folder + "/Tug_lod0.obj", "Opening " + folder + "/Tug_lod0.mtl",
                    "Max Progress bar: 4", "Adding group: " + a, "  VertexOffset: 304",
                    "  noOfVerts: 3", "Calc MaxProgBar: 4"}));
}

// The logs of a modern format hold what the run showed: its warnings and the summary line it
// printed, and a line for each file written, which are the model folder's files. No log of a
// run that succeeded is empty.
TEST_F(PakexportExport, ModernFormatsLogTheSummaryTheWarningsAndTheFilesWritten) {
    builder::Package holey = tug();
    // Vertex 9 is past the object's three vertices, so this triangle is the one that cannot be
    // indexed.
    holey.lists[0].objects[0].polygons.push_back(builder::triangle(1, {1, 2, 9}, {1, 1, 1}));
    // A copy of the object, renamed, so that there are two such triangles: two lines on standard
    // error and two warnings in the summary log.
    holey.lists[0].objects.push_back(holey.lists[0].objects[0]);
    holey.lists[0].objects[1].name = "B";
    const std::string path = package("holey.pak", builder::build(holey));
    const std::vector<std::vector<std::string>> calls = {{"--format", "glb"},
                                                         {"--format", "gltf"},
                                                         {"--format", "obj"},
                                                         {"--format", "obj", "--multiple"},
                                                         {}};
    for (const std::vector<std::string>& options : calls) {
        // Keeps the folders of the runs apart: obj alone gives "obj2", obj with --multiple gives
        // "obj3", and no options give "classic".
        const std::string name =
            options.empty() ? "classic" : options[1] + std::to_string(options.size());
        SCOPED_TRACE(name);
        const std::string logs = dir.file("logs-" + name);
        const std::string folder = dir.file("out-" + name);
        std::vector<std::string> args = {"export", path, "--out", folder, "--log-dir", logs};
        args.insert(args.end(), options.begin(), options.end());
        const CliResult result = runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        for (const char* log : {"info.log", "details.log", "summary.log"}) {
            EXPECT_NE(readFileBytes(fs::path(logs) / log), "") << log;
        }
        if (options.empty()) {
            continue;  // the classic logs are the panes' lines, as the test above shows
        }
        const std::string summary = readFileBytes(fs::path(logs) / "summary.log");
        ASSERT_TRUE(result.out.starts_with(path + ": ")) << result.out;
        // Cuts off the leading "<path>: " (2 characters after the path) and the final "\n" (1
        // more), leaving the bare summary, which the log must end with in its CRLF form.
        EXPECT_TRUE(summary.ends_with(
            crlf({result.out.substr(path.size() + 2, result.out.size() - path.size() - 3)})))
            << summary;
        // Each object has the polygon that cannot be indexed.
        EXPECT_EQ(lineCount(result.err), 2u) << result.err;
        size_t warnings = 0;
        // Each search starts one past the last match, so every occurrence of "Warning: " is
        // counted once.
        for (size_t at = summary.find("Warning: "); at != std::string::npos;
             at = summary.find("Warning: ", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, 2u) << summary;

        std::vector<std::string> written;
        std::istringstream details(readFileBytes(fs::path(logs) / "details.log"));
        for (std::string line; std::getline(details, line);) {
            if (line.starts_with("Wrote ")) {
                written.push_back(line.substr(6, line.size() - 7));  // without "\r"
            }
        }
        std::vector<std::string> files;
        // Not recursive: only the files directly in the model folder are compared with the "Wrote
        // " lines, and the paths must match as full strings.
        for (const auto& entry : fs::directory_iterator(fs::path(folder) / "Tug")) {
            files.push_back(entry.path().string());
        }
        // Sorted because the order of writing and the order of directory iteration need not agree.
        std::sort(written.begin(), written.end());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(written, files);
    }
}

TEST_F(PakexportExport, DrawsAProgressBarOnlyOnATerminalAndClearsIt) {
    std::string path = package("tug.pak", builder::build(tug()));
    std::ostringstream summary;
    std::ostringstream terminal;
    // The last argument makes the run behave as though standard error were a terminal, so the bar
    // is drawn into `terminal` and the summary goes to `summary`.
    ASSERT_EQ(runPakexport({"export", path, "--out", out()}, summary, terminal, true), 0);
    std::string drawn = terminal.str();
    EXPECT_NE(drawn.find("\r" + path + " [##"), std::string::npos) << drawn;
    // The bar ends with a carriage return and the escape that erases to the end of the line, so
    // the terminal is left blank where it was drawn.
    EXPECT_TRUE(drawn.ends_with("\r\x1b[K")) << drawn;
    // Without a newline each redraw overwrites the same line.
    EXPECT_EQ(drawn.find('\n'), std::string::npos);
    EXPECT_TRUE(summary.str().starts_with(path + ": 1 object,"));
}

TEST_F(PakexportExport, MultipleModeAndALaterGroup) {
    builder::Package twoGroups = tug();
    // A second group, a copy of the first, whose object is renamed so that its file can be told
    // apart.
    twoGroups.lists.push_back(twoGroups.lists[0]);
    twoGroups.lists[1].objects[0].name = "LOW";
    std::string path = package("tug.pak", builder::build(twoGroups));
    CliResult result = runCli({"export", "--multiple", "--group", "1", path, "--out", out()});
    ASSERT_EQ(result.status, 0) << result.err;
    // With --multiple each object gets a file named after itself and the group number, while
    // mtllib still names the model's material file.
    std::string obj = readFileBytes(out() + "/Tug/LOW_lod1.obj");
    EXPECT_TRUE(obj.starts_with(
        crlf({"mtllib Tug_lod1.mtl", "# ", "# Object " + std::string("LOW\0\0\0\0\0", 8)})));
    EXPECT_FALSE(fs::exists(out() + "/Tug/Tug_lod1.obj"));
    EXPECT_FALSE(fs::exists(out() + "/Tug/A_lod1.obj"));
}

TEST_F(PakexportExport, LogsOfSeveralPackagesGoToAFolderEach) {
    std::string bytes = builder::build(tug());
    // Identical bytes, so all three share the model name; their log folders follow the package
    // file names, and the second "tug" becomes "tug-2".
    std::string first = package("a/tug.pak", bytes);
    std::string second = package("b/tug.pak", bytes);
    std::string third = package("dock.pak", bytes);
    CliResult result =
        runCli({"export", first, second, third, "--out", out(), "--log-dir", dir.file("logs")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(lineCount(result.out), 3u);
    for (const char* folder : {"logs/tug", "logs/tug-2", "logs/dock"}) {
        for (const char* log : {"info.log", "details.log", "summary.log"}) {
            // The expected start is chosen by the log's first letter: the info log starts with
            // "Object name", the details log with the object name "A", the summary log with
            // "Opening".
            EXPECT_TRUE(readFileBytes(dir.path() / folder / log)
                            .starts_with(log[0] == 'i'   ? "Object"
                                         : log[0] == 'd' ? "A"
                                                         : "Opening"))
                << folder << "/" << log;
        }
    }
}

TEST_F(PakexportExport, AGroupThePackageLacksIsAWrongCallAndTheOthersAreStillExported) {
    builder::Package dock = tug();
    dock.modelName = "Dock";
    dock.lists.push_back(dock.lists[0]);
    std::string small = package("tug.pak", builder::build(tug()));
    std::string large = package("dock.pak", builder::build(dock));
    // Tug has one group and Dock two, so only Dock has group 1.
    CliResult result = runCli({"export", "--group", "1", small, large, "--out", out()});
    // The wrong group still makes the call exit with 2, yet Dock is exported, as the next check
    // shows.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pakexport: " + small +
                              ": there is no group 1: the package has 1 group (--group 0)\n");
    EXPECT_TRUE(fs::exists(out() + "/Dock/Dock_lod1.obj"));
}

TEST_F(PakexportExport, WrongCallsExitWith2) {
    std::string path = package("tug.pak", builder::build(tug()));
    const std::vector<std::string> calls[] = {
        {"export"},
        {"export", "--out", out()},
        {"export", path, "--group"},
        {"export", path, "--group", "-1"},
        {"export", path, "--group", "one"},
        {"export", path, "--group", "40000"},
        {"export", path, "--bogus"},
        {"export", path, "--max-output", "5X"},
        {"export", path, "--max-output"},
        {"export", path, "-j", "0"},
        {"export", path, "--jobs", "two"},
    };
    for (const auto& args : calls) {
        CliResult result = runCli(args);
        // The last argument identifies the failing call in the output.
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_NE(result.err.find("Usage: pakexport"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PakexportExport, ATruncatedPackageFailsWithOneMessageWhereverItIsCut) {
    std::string bytes = builder::build(tug());
    std::string path = dir.file("cut.pak");
    // Compared at the end, so that a descriptor left open after any of the failures shows up.
    long filesBefore = openFileCount();
    // Every cut from 0 bytes up to one byte short of the whole package.
    for (size_t length = 0; length < bytes.size(); ++length) {
        builder::writeFile(path, bytes.substr(0, length));
        CliResult result = runCli({"export", path, "--out", out()});
        EXPECT_EQ(result.status, 1) << length;
        EXPECT_EQ(result.out, "") << length;
        EXPECT_TRUE(result.err.starts_with("pakexport: " + path + ": ")) << result.err;
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    }
    EXPECT_EQ(openFileCount(), filesBefore);
}

TEST_F(PakexportExport, AHugeCountFailsWithAClearMessage) {
    builder::Package huge = tug();
    // Overrides header field 11 (index 10) of the object with the largest 32-bit signed value,
    // which the message reports as the normal count.
    huge.lists[0].objects[0].headerOverrides[11 - 1] = 0x7fffffff;
    std::string path = package("huge.pak", builder::build(huge));
    std::string good = package("tug.pak", builder::build(tug()));
    CliResult result = runCli({"export", path, good, "--out", out()});
    EXPECT_EQ(result.status, 1);
    // 2147483647 × 16 = 34359738352 bytes, more than 32 bits can hold; offset 436 is the object at
    // 184 plus the normals at +252, as the offset comment in the first export test shows.
    EXPECT_EQ(result.err, "pakexport: " + path +
                              ": the 2147483647 normals of object row 1: 34359738352 bytes at "
                              "offset 436 run past the end of the package (1286 bytes)\n");
    EXPECT_NE(result.out.find(good + ": 1 object,"), std::string::npos);
}

TEST_F(PakexportExport, ALogFolderIsTakenOnceAlsoWhenAPackageIsNamedLikeANumberedOne) {
    std::string paths[3];
    // "demo-2.pak" has the very name the second "demo.pak" would get, so the expected folders in
    // call order are demo, demo-2 and demo-3.
    const char* names[] = {"a/demo.pak", "demo-2.pak", "b/demo.pak"};
    for (int i = 0; i < 3; ++i) {
        builder::Package model = tug();
        // A different model name for each, so that each info.log shows which package it belongs
        // to.
        model.modelName = "Model" + std::to_string(i);
        paths[i] = package(names[i], builder::build(model));
    }
    CliResult result = runCli(
        {"export", paths[0], paths[1], paths[2], "--out", out(), "--log-dir", dir.file("logs")});
    ASSERT_EQ(result.status, 0) << result.err;
    const char* folders[] = {"logs/demo", "logs/demo-2", "logs/demo-3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(readFileBytes(dir.path() / folders[i] / "info.log")
                        .starts_with("Object name:Model" + std::to_string(i)))
            << folders[i];
    }
}

TEST(PakexportSizes, ASizeIsBytesOrAWholeNumberOfKiBToTiB) {
    // Suffixes are K, M, G and T in either case, each a power of 1024; a bare suffix, a sign, a
    // fraction, a two-letter suffix and 9000000000T, which is about 9.9e21 bytes and beyond
    // int64_t, are rejected.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"0", 0},
        {"1500", 1500},
        {"64k", 64 << 10},
        {"500M", int64_t{500} << 20},
        {"16G", int64_t{16} << 30},
        {"2T", int64_t{2} << 40},
        {"", std::nullopt},
        {"G", std::nullopt},
        {"-1G", std::nullopt},
        {"1.5G", std::nullopt},
        {"8GB", std::nullopt},
        {"9000000000T", std::nullopt},
    };
    for (const auto& [text, size] : cases) {
        EXPECT_EQ(parseSize(text), size) << text;
    }
}

TEST_F(PakexportExport, TwoDashesEndTheOptions) {
    std::string problem;
    std::optional<ExportOptions> options =
        parseExportOptions({"--multiple", "--", "-odd.pak", "--group"}, problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->packages, (std::vector<std::string>{"-odd.pak", "--group"}));
    EXPECT_EQ(options->mode, ExportMode::MultipleFiles);
    // A missing package is a failure (1), not a wrong call (2), so "-missing.pak" was taken as a
    // file.
    EXPECT_EQ(runCli({"info", "--", "-missing.pak"}).status, 1);
}

TEST_F(PakexportExport, ControlCharactersOfANameReachTheTerminalEscaped) {
    // The name holds a title-setting escape, a bell and a clear-screen escape.
    const std::string path = dir.file("a\x1b]0;title\x07\x1b[2Jb.pak");
    builder::Package model = tug();
    model.modelName = "Esc\x1b[2J";
    builder::writeFile(path, builder::build(model));
    const std::string missing = dir.file("gone\r\x1b[Kx.pak");
    CliResult exported = runCli({"export", path, missing, "--out", out()});
    CliResult info = runCli({"info", path, missing});
    for (const std::string& text : {exported.out, exported.err, info.out, info.err}) {
        // No ESC, BEL or CR reaches any stream, whether it came from a file name or from the model
        // name.
        EXPECT_EQ(text.find_first_of("\x1b\x07\r"), std::string::npos) << text;
    }
    EXPECT_NE(exported.out.find("a\\x1b]0;title\\x07\\x1b[2Jb.pak: 1 object,"), std::string::npos)
        << exported.out;
    // A character without a short form is written as "\x" and two hex digits: the carriage return
    // becomes "\x0d".
    EXPECT_NE(exported.err.find("gone\\x0d\\x1b[Kx.pak"), std::string::npos) << exported.err;
    EXPECT_NE(info.out.find("Object name:Esc\\x1b[2J"), std::string::npos) << info.out;
}

// A FIFO would block a plain open until a writer came; a device or a folder is no package. Each
// is refused at once, and the next package of the call is still exported.
TEST_F(PakexportExport, AFifoADeviceOrAFolderIsRefusedAndTheNextPackageExported) {
    const std::string good = package("tug.pak", builder::build(tug()));
    const std::string fifo = dir.file("fifo.pak");
    // A FIFO with no writer, which would make a plain open block.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.file("folder.pak"));
    for (const std::string& special : {fifo, std::string("/dev/zero"), dir.file("folder.pak")}) {
        SCOPED_TRACE(special);
        fs::remove_all(out());
        // Runs as a separate process, so that a blocked open ends in a timeout instead of hanging
        // the test run.
        PakexportChild child({"export", special, good, "--out", out()}, dir.file("stdout"),
                             dir.file("stderr"));
        EXPECT_EQ(child.wait(), 1);  // 1000 + SIGALRM when it hung
        EXPECT_EQ(readFileBytes(dir.file("stderr")),
                  "pakexport: " + special + ": Cannot open " + special + ": not a regular file\n");
        EXPECT_TRUE(readFileBytes(dir.file("stdout")).starts_with(good + ": 1 object,"));
    }
}

// Every file below `folder` with its bytes, by relative path.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // Keyed by the path relative to `folder`, so that runs in the same folder under
            // different job counts can be compared.
            files[fs::relative(entry.path(), folder).string()] = readFileBytes(entry.path());
        }
    }
    return files;
}

// Packages of one model name (each gets a folder of its own, in the call's order) and a damaged
// one: with -j N, the same files, lines, logs and exit status as one after the other.
TEST_F(PakexportExport, SeveralJobsWriteAndPrintWhatARunOneAfterTheOtherDoes) {
    std::vector<std::string> packages;
    for (int i = 0; i < 8; ++i) {
        builder::Package model = tug();
        // Packages 0, 3 and 6 share the model name "Shared", so they go to Shared, Shared-2 and
        // Shared-3 in call order.
        model.modelName = i % 3 == 0 ? "Shared" : "Model" + std::to_string(i);
        // A vertex and the texture bytes differ from package to package, so a file that lands in
        // the wrong folder changes the comparison.
        model.lists[0].objects[0].vertices[0].x = i;
        model.textures[0].imageData = std::string(2, static_cast<char>(i));
        std::string bytes = builder::build(model);
        if (i == 5) {
            // Package 5 loses its last 10 bytes and fails, so every run exits with 1.
            bytes.resize(bytes.size() - 10);
        }
        packages.push_back(package("p" + std::to_string(i) + ".pak", bytes));
    }

    std::map<std::string, std::string> serialFiles;
    CliResult serial;
    for (const char* jobs : {"1", "2", "5"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const std::string folder = dir.file("run");
        fs::remove_all(folder);
        std::vector<std::string> args = {
            "export", "-j", jobs, "--out", folder + "/out", "--log-dir", folder + "/logs"};
        args.insert(args.end(), packages.begin(), packages.end());
        CliResult result = runCli(args);
        EXPECT_EQ(result.status, 1);
        // "1" comes first in the list, so the serial run is recorded before the parallel runs are
        // compared with it.
        if (std::string(jobs) == "1") {
            serial = result;
            serialFiles = filesBelow(folder);
            // Seven summary lines: all eight packages but the damaged one.
            EXPECT_EQ(lineCount(result.out), 7u);
            // The damaged package, and the two packages whose model folder was taken.
            EXPECT_EQ(lineCount(result.err), 3u) << result.err;
            EXPECT_TRUE(serialFiles.contains("out/Shared-3/Shared_lod0.obj"));
            continue;
        }
        EXPECT_EQ(result.out, serial.out);
        EXPECT_EQ(result.err, serial.err);
        EXPECT_TRUE(filesBelow(folder) == serialFiles);
    }
}

}  // namespace

}  // namespace pak
