// A failed, interrupted or concurrent export never destroys or corrupts a file: every file
// appears under its name only when whole, nothing is written through a link, and a damaged
// package is found before anything is written.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";

// Every entry below `folder`, hidden ones included, by relative path: a file's bytes, a
// link's target, or "<folder>".
Snapshot snapshot(const fs::path& folder) {
    Snapshot entries;
    // A folder that does not exist gives an empty snapshot, the same as an empty folder, so tests
    // can compare with Snapshot{} in either case.
    if (!fs::exists(folder)) {
        return entries;
    }
    // By default recursive_directory_iterator does not descend through directory links, so a
    // linked folder is recorded by its target only, not by its contents.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Links are checked first because is_directory follows a link to a folder.
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "<folder>";
        } else {
            entries[name] = readFileBytes(entry.path());
        }
    }
    return entries;
}

// An object of `vertexCount` vertices in a fan of triangles, one texture named after the model.
builder::Package fan(const std::string& modelName, int vertexCount, int32_t seed) {
    builder::Package package;
    package.modelName = modelName;
    package.lists.resize(1);
    builder::Object object;
    object.name = "FAN";
    builder::ObjectTexture skin;
    skin.name = "SKIN.PCX";
    object.textures = {skin};
    object.normals = {{0, 0, 1}};
    // Vertex 1 is shared by every triangle (1, i, i + 1) for i from 2, so the object has
    // vertexCount - 2 triangles. References are 1-based, and the last triangle uses vertexCount
    // itself.
    for (int i = 0; i < vertexCount; ++i) {
        // seed scales x and shifts y, so packages built with different seeds differ in their
        // vertex data.
        object.vertices.push_back({i * seed, i + seed, -i, i % 97, i % 89});
        if (i >= 2) {
            object.polygons.push_back(builder::triangle(1, {1, i, i + 1}, {1, 1, 1}));
        }
    }
    package.lists[0].objects = {object};
    // Only SKIN.PCX is named by the object; DECK.PCX and HULL.PCX are extra textures in the
    // package.
    for (const char* name : {"SKIN.PCX", "DECK.PCX", "HULL.PCX"}) {
        builder::Texture texture;
        texture.name = name;
        texture.width = 16;
        texture.height = 16;
        // 256 bytes fill 16 x 16 at one byte per pixel, each byte equal to the seed, so the
        // textures also differ between seeds.
        texture.imageData = std::string(256, static_cast<char>(seed));
        package.textures.push_back(texture);
    }
    return package;
}

// Each test gets a fresh TempDir. out() is the export folder inside it, and write() stores bytes
// there and returns the path.
class SafeWrites : public ::testing::Test {
  protected:
    fs::path out() const { return dir.path() / "out"; }
    std::string write(const std::string& name, const std::string& bytes) {
        builder::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }

    TempDir dir;
};

TEST_F(SafeWrites, ADamagedPackageAfterAGoodExportWritesNothing) {
    const std::string demo = readFileBytes(kDemo);
    // Half of the demo, saved under the demo's own file name, so its messages and folders look
    // like the good package's.
    const std::string damaged = write("demo.pak", demo.substr(0, demo.size() / 2));
    // The check runs once for the single-file export and once with --multiple, which writes a file
    // named after an object, such as HULL_lod0.obj.
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple files" : "single file");
        std::vector<std::string> good = {"export", kDemo, "--out", out().string()};
        std::vector<std::string> bad = {"export", damaged, "--out", out().string()};
        if (multiple) {
            good.push_back("--multiple");
            bad.push_back("--multiple");
        }
        // Into an empty folder: not even the model folder is made.
        fs::remove_all(out());
        CliResult result = runCli(bad);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.starts_with("pakexport: " + damaged + ": ")) << result.err;
        // An empty snapshot means out is missing or empty, so no model folder was made.
        EXPECT_EQ(snapshot(out()), Snapshot{});

        ASSERT_EQ(runCli(good).status, 0);
        // before records the good export. The failing run that follows must leave every entry and
        // byte of it unchanged.
        const Snapshot before = snapshot(out());
        ASSERT_TRUE(before.contains(multiple ? "Demo Skiff/HULL_lod0.obj"
                                             : "Demo Skiff/Demo Skiff_lod0.obj"));
        EXPECT_EQ(runCli(bad).status, 1);
        EXPECT_EQ(snapshot(out()), before);
    }
}

TEST_F(SafeWrites, NoFileIsWrittenThroughALinkAtItsName) {
    const std::string outside = write("outside.txt", "outside");
    const char* names[] = {"out/Demo Skiff/Demo Skiff_lod0.obj",
                           "out/Demo Skiff/Demo Skiff_lod0.mtl", "out/Demo Skiff/HULL_lod0.obj",
                           "logs/demo/info.log", "logs/demo/summary.log"};
    // First every name is a link to outside.txt, then every name is a link to a nowhere that does
    // not exist.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling links" : "links to a file");
        fs::remove_all(out());
        fs::remove_all(dir.path() / "logs");
        for (const char* name : names) {
            fs::create_directories((dir.path() / name).parent_path());
            fs::create_symlink(dangling ? dir.path() / "nowhere" : fs::path(outside),
                               dir.path() / name);
        }
        const fs::path demo2 = dir.path() / "demo2.pak";
        // overwrite_existing is needed because the loop copies demo2 twice.
        fs::copy_file(kDemo, demo2, fs::copy_options::overwrite_existing);
        CliResult single = runCli({"export", kDemo, "--out", out().string()});
        CliResult multiple = runCli({"export", kDemo, demo2.string(), "--multiple", "--out",
                                     out().string(), "--log-dir", dir.file("logs")});
        EXPECT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(multiple.status, 0) << multiple.err;
        for (const char* name : names) {
            // Each name must now be a regular file with content: the link was replaced, not
            // written through.
            EXPECT_FALSE(fs::is_symlink(dir.path() / name)) << name;
            EXPECT_GT(fs::file_size(dir.path() / name), 0u) << name;
        }
        // The link target keeps its contents, and the dangling target was never created.
        EXPECT_EQ(readFileBytes(outside), "outside");
        EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    }
}

TEST_F(SafeWrites, AModelOrLogFolderLinkedOutsideIsRefusedAndOneInsideIsUsed) {
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directories(out() / "kept");
    fs::create_directories(dir.path() / "logs");
    const fs::path demo2 = dir.path() / "demo2.pak";
    fs::copy_file(kDemo, demo2);

    // The model folder's name is a link to a folder outside out. Every format must refuse it with
    // status 1 and say so.
    fs::create_directory_symlink(dir.path() / "elsewhere", out() / "Demo Skiff");
    CliResult result;
    for (const char* format : {"classic", "obj", "gltf", "glb"}) {
        result = runCli({"export", kDemo, "--format", format, "--out", out().string()});
        EXPECT_EQ(result.status, 1) << format;
        EXPECT_NE(result.err.find("Demo Skiff: it is a symbolic link to"), std::string::npos)
            << format << ": " << result.err;
    }

    // The same check for the package's log folder, in a two-package export with --log-dir.
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "logs" / "demo");
    result = runCli({"export", kDemo, demo2.string(), "--out", dir.file("out2"), "--log-dir",
                     dir.file("logs")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("logs/demo: it is a symbolic link to"), std::string::npos)
        << result.err;
    // None of the refused runs wrote anything into elsewhere.
    EXPECT_EQ(snapshot(dir.path() / "elsewhere"), Snapshot{});

    // A link that stays inside the output folder, and an output folder given as a link.
    fs::remove(out() / "Demo Skiff");
    // This link stays inside the output folder, so it is used: the export lands in kept.
    fs::create_directory_symlink(out() / "kept", out() / "Demo Skiff");
    // out-link is itself a link to out. An --out given as a link is followed and the run succeeds.
    fs::create_directory_symlink(out(), dir.path() / "out-link");
    result = runCli({"export", kDemo, "--out", dir.file("out-link")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(out() / "kept" / "Demo Skiff_lod0.obj"));
}

// SIGINT and SIGTERM at several moments of a large export: the run ends with 130 or 143 (or 0
// when it was done), and every file in the model folder is whole: the complete run's, or the
// earlier export's that it was about to replace.
TEST_F(SafeWrites, ASignalInTheMiddleLeavesOnlyWholeFiles) {
    // 600000 vertices make the export last long enough for signals to land mid-run. earlier is the
    // same model name at 50 vertices, playing the previous export in the folder.
    const std::string large = write("large.pak", builder::build(fan("Fan", 600000, 3)));
    const std::string earlier = write("earlier.pak", builder::build(fan("Fan", 50, 5)));
    const std::string completeOut = dir.file("complete");
    ASSERT_EQ(runCli({"export", large, "--out", completeOut}).status, 0);
    ASSERT_EQ(runCli({"export", earlier, "--out", dir.file("earlier")}).status, 0);
    // complete and old are references taken from runs that were not stopped.
    const Snapshot complete = snapshot(completeOut);
    const Snapshot old = snapshot(dir.path() / "earlier");

    const struct {
        int signalNo;
        int delayMs;
    } moments[] = {{SIGINT, 0},  {SIGTERM, 2},   {SIGINT, 10}, {SIGTERM, 30},
                   {SIGINT, 60}, {SIGTERM, 120}, {SIGINT, 250}};
    int stopped = 0;
    for (const auto& moment : moments) {
        SCOPED_TRACE(std::to_string(moment.delayMs) + " ms");
        fs::remove_all(out());
        // Each run starts from a copy of the earlier export, so any file may be the earlier one or
        // the complete one, but never a mix.
        fs::copy(dir.path() / "earlier", out(), fs::copy_options::recursive);
        // The earlier export's texture files stay: textures are never replaced.
        PakexportChild child({"export", large, "--out", out().string()}, dir.file("stdout"),
                             dir.file("stderr"));
        // Delays from 0 to 250 ms spread the signal over the start and middle of the run; a run
        // that has already finished ends with 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(moment.delayMs));
        child.signal(moment.signalNo);
        const int status = child.wait();
        const std::string err = readFileBytes(dir.file("stderr"));
        if (status == 0) {
            EXPECT_EQ(err, "");
        } else if (status == 1000 + moment.signalNo) {
            // The signal came before pakexport had begun: nothing of this run was written.
            EXPECT_EQ(err, "");
        } else {
            ++stopped;
            // An interrupted pakexport must exit with 128 plus the signal number: 130 for SIGINT
            // and 143 for SIGTERM.
            EXPECT_EQ(status, 128 + moment.signalNo) << err;
            // Exactly one line of standard error, and it names the signal.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(moment.signalNo == SIGINT ? "SIGINT" : "SIGTERM"),
                      std::string::npos);
        }
        // Every file present must equal, byte for byte, the complete run's or the earlier run's
        // file of the same name.
        for (const auto& [name, bytes] : snapshot(out())) {
            const bool whole = (complete.contains(name) && complete.at(name) == bytes) ||
                               (old.contains(name) && old.at(name) == bytes);
            EXPECT_TRUE(whole) << name << " (" << bytes.size() << " bytes)";
        }
    }
    EXPECT_GT(stopped, 0) << "every run ended before its signal; the package is too small";
}

// A GLB is one file that takes its name at the end: a run stopped before then leaves nothing at
// all, not the output, model or log folders it made; one that finished leaves its files.
TEST_F(SafeWrites, ASignalLeavesNoEmptyFolderBehind) {
    const std::string large = write("large.pak", builder::build(fan("Fan", 600000, 3)));
    const fs::path fresh = dir.path() / "fresh";
    int stopped = 0;
    for (int delayMs : {0, 5, 20, 50, 100, 200}) {
        SCOPED_TRACE(std::to_string(delayMs) + " ms");
        fs::remove_all(fresh);
        // out lies two levels below fresh and the logs sit beside it, so a stopped run must remove
        // a, out, the model folder and logs, all of which it made.
        PakexportChild child(
            {"export", large, "--format", "glb", "--out", (fresh / "a" / "out").string(),
             "--log-dir", (fresh / "logs").string()},
            dir.file("stdout"), dir.file("stderr"));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        child.signal(SIGINT);
        const int status = child.wait();
        // Nothing under fresh existed before the run, so fresh itself must be gone.
        if (status == 128 + SIGINT) {
            ++stopped;
            EXPECT_FALSE(fs::exists(fresh)) << "left behind: " << fresh;
        } else if (status == 0) {
            EXPECT_TRUE(fs::exists(fresh / "a" / "out" / "Fan" / "Fan_lod0.glb"));
        } else {
            // The only other status allowed is the one for a signal that came before pakexport
            // began.
            EXPECT_EQ(status, 1000 + SIGINT) << readFileBytes(dir.file("stderr"));
        }
        // No empty folder may remain under fresh, whether the run finished or was stopped.
        EXPECT_EQ(emptyFoldersBelow(fresh), std::vector<std::string>{});
    }
    EXPECT_GT(stopped, 0) << "every run ended before its signal; the package is too small";
}

TEST_F(SafeWrites, TwoConcurrentExportsOfSameNamedPackagesBothSucceed) {
    // Both packages share the model name Twin, so both runs claim the same model folder. Different
    // sizes and seeds make their files distinguishable.
    const std::string first = write("first.pak", builder::build(fan("Twin", 20000, 3)));
    const std::string second = write("second.pak", builder::build(fan("Twin", 30000, 7)));
    ASSERT_EQ(runCli({"export", first, "--out", dir.file("ref1")}).status, 0);
    ASSERT_EQ(runCli({"export", second, "--out", dir.file("ref2")}).status, 0);
    // own holds each package's export made alone, as the reference.
    const Snapshot own[] = {snapshot(dir.path() / "ref1"), snapshot(dir.path() / "ref2")};

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(out());
        // Both children start before either is waited on, so the two exports overlap in time.
        PakexportChild a({"export", first, "--out", out().string()}, dir.file("out1"),
                         dir.file("err1"));
        PakexportChild b({"export", second, "--out", out().string()}, dir.file("out2"),
                         dir.file("err2"));
        EXPECT_EQ(a.wait(), 0) << readFileBytes(dir.file("err1"));
        EXPECT_EQ(b.wait(), 0) << readFileBytes(dir.file("err2"));
        const Snapshot result = snapshot(out());
        // As many entries as one export alone, and each file is byte-identical to one package's
        // own export of it, so the two runs never mix within a file.
        EXPECT_EQ(result.size(), own[0].size());
        for (const auto& [name, bytes] : result) {
            const bool ownFile = (own[0].contains(name) && own[0].at(name) == bytes) ||
                                 (own[1].contains(name) && own[1].at(name) == bytes);
            EXPECT_TRUE(ownFile) << name;
        }
    }
}

}  // namespace

}  // namespace pak
