// What one call of `pakexport export` leaves in its folders: nothing after a failure, a folder of
// its own for each package of one model name, and summaries that name what was written.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/CallFolders.h"
#include "cli/ExportOptions.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";

class PakexportExportCall : public ::testing::Test {
  protected:
    std::string copyOfDemo(const std::string& name) {
        const fs::path path = dir.path() / name;
        fs::create_directories(path.parent_path());
        fs::copy_file(kDemo, path);
        return path.string();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        builder::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }

    TempDir dir;
};

// A package that fails, whatever the reason, leaves no folder the call made: not the output
// folder with its missing parents, not the log folders, not the model folder. A folder that was
// there before stays.
TEST_F(PakexportExportCall, AFailedPackageLeavesNoFolderBehind) {
    const std::string demo = readFileBytes(kDemo);
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(300, '\0');
    const std::string cut = file("cut.pak", demo.substr(0, 5000));
    const std::string notAPackage = file("picture.pak", png);
    const std::string missing = dir.file("missing.pak");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {"a missing package", {missing}, 1, missing + ": Cannot open"},
        {"a damaged package", {cut}, 1, "run past the end of the package (5000 bytes)"},
        {"a file that is no package", {notAPackage}, 1, "it begins like a PNG image"},
        {"an export over --max-output", {kDemo, "--max-output", "1K"}, 1, "--max-output 73K"},
        {"a modern export of a damaged package", {cut, "--format", "glb"}, 1, "past the end"},
        {"a group the package lacks", {kDemo, "--group", "7"}, 2, "there is no group 7"},
        {"two failures at a time", {cut, missing, notAPackage, "-j", "3"}, 1, "Cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path fresh = dir.path() / "fresh";
        std::vector<std::string> args = {"export", "--out", (fresh / "a/b/out").string(),
                                         "--log-dir", (fresh / "logs").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult result = runCli(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        if (c.args.front() == missing || c.args.front() == notAPackage) {
            EXPECT_FALSE(fs::exists(fresh)) << "left behind: " << fresh;
        } else {
            // A package that was opened keeps its logs, which show how far it came.
            EXPECT_TRUE(fs::exists(fresh / "logs"));
            EXPECT_FALSE(fs::exists(fresh / "a")) << "left behind: the output folder";
        }
        EXPECT_EQ(emptyFoldersBelow(fresh), std::vector<std::string>{});
        fs::remove_all(fresh);

        // Folders that were there before stay, empty as they were.
        fs::create_directories(dir.path() / "kept");
        args[2] = dir.file("kept");
        EXPECT_EQ(runCli(args).status, c.status);
        EXPECT_TRUE(fs::is_directory(dir.path() / "kept"));
        EXPECT_TRUE(fs::is_empty(dir.path() / "kept"));
        fs::remove_all(fresh);
    }
}

// Two packages of one model name in one call: the second goes into "<model>-2", with one line
// that says so, and both exports stay whole, in every format, one after the other or at once.
TEST_F(PakexportExportCall, PackagesOfOneModelNameGetAFolderEach) {
    const std::string first = copyOfDemo("x1/demo.pak");
    const std::string second = copyOfDemo("x2/demo.pak");
    const std::string third = copyOfDemo("x3/demo.pak");
    for (const char* format : {"classic", "obj", "gltf", "glb"}) {
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(std::string(format) + " -j " + jobs);
            const fs::path out = dir.path() / "out";
            fs::remove_all(out);
            const fs::path alone = dir.path() / "alone";
            fs::remove_all(alone);
            ASSERT_EQ(runCli({"export", first, "--format", format, "--out", alone.string()}).status,
                      0);
            CliResult result = runCli({"export", first, second, third, "--format", format, "-j",
                                       jobs, "--out", out.string()});
            ASSERT_EQ(result.status, 0) << result.err;
            const std::string model = (out / "Demo Skiff").string();
            EXPECT_EQ(result.err, "pakexport: " + second + ": the model folder " + model +
                                      " is taken by " + first +
                                      " in this call; this package goes into " + model +
                                      "-2\npakexport: " + third + ": the model folder " + model +
                                      " is taken by " + first +
                                      " in this call; this package goes into " + model + "-3\n");
            for (const char* folder : {"Demo Skiff", "Demo Skiff-2", "Demo Skiff-3"}) {
                EXPECT_NE(result.out.find("-> " + (out / folder).string()), std::string::npos)
                    << result.out;
                for (const auto& entry : fs::directory_iterator(alone / "Demo Skiff")) {
                    const fs::path name = entry.path().filename();
                    EXPECT_EQ(readFileBytes(out / folder / name), readFileBytes(entry.path()))
                        << folder << "/" << name.string();
                }
            }
        }
    }
    // A package that failed lets the folder go: the next one of the model writes there, also
    // when it runs at the same time.
    const std::string cut = file("cut.pak", readFileBytes(kDemo).substr(0, 20000));
    for (const char* jobs : {"1", "2"}) {
        const fs::path out = dir.path() / ("after-failure-" + std::string(jobs));
        CliResult result =
            runCli({"export", cut, first, second, "-j", jobs, "--out", out.string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find(first +
                                  ": 4 objects, 78 vertices, 132 faces, 3 textures "
                                  "written, 0 passed over -> " +
                                  (out / "Demo Skiff").string() + "\n"),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find("-> " + (out / "Demo Skiff-2").string() + "\n"),
                  std::string::npos);
        EXPECT_EQ(result.err.find("is taken by " + cut), std::string::npos) << result.err;
    }

    // Separate calls keep the model's own folder, as the window's Go does.
    const fs::path out = dir.path() / "separate";
    for (const std::string& package : {first, second}) {
        CliResult result = runCli({"export", package, "--out", out.string()});
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("-> " + (out / "Demo Skiff").string() + "\n"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(out / "Demo Skiff-2"));
}

// A summary names the file it wrote in single-file mode and the model folder with --multiple,
// and that is there; counts of one are singular.
TEST_F(PakexportExportCall, SummariesNameWhatWasWritten) {
    const fs::path out = dir.path() / "out";
    const fs::path model = out / "Demo Skiff";
    const struct {
        std::vector<std::string> args;
        std::string summary;
        fs::path named;
    } cases[] = {
        {{}, "4 objects, 78 vertices, 132 faces, 3 textures written, 0 passed over", model},
        {{"--multiple"},
         "4 objects, 78 vertices, 132 faces, 0 textures written, 3 passed over",
         model},
        {{"--format", "glb"},
         "4 objects, 132 triangles, 3 textures",
         model / "Demo Skiff_lod0.glb"},
        {{"--format", "gltf"},
         "4 objects, 132 triangles, 3 textures",
         model / "Demo Skiff_lod0.gltf"},
        {{"--format", "obj"},
         "4 objects, 132 triangles, 3 textures",
         model / "Demo Skiff_lod0.obj"},
        {{"--format", "obj", "--multiple"}, "4 objects, 132 triangles, 3 textures", model},
        {{"--format", "glb", "--group", "2"},
         "1 object, 16 triangles, 3 textures",
         model / "Demo Skiff_lod2.glb"},
        {{"--group", "2"},
         "1 object, 10 vertices, 16 faces, 0 textures written, 3 passed over",
         model},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        std::vector<std::string> args = {"export", kDemo, "--out", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult result = runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, kDemo + ": " + c.summary + " -> " + c.named.string() + "\n");
        EXPECT_TRUE(fs::exists(c.named));
    }
}

TEST(PakexportSizes, TheSuggestedMaximumIsTheBoundRoundedUp) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {1023, "1023"},
        {1024, "1K"},
        {73728, "72K"},
        {73729, "73K"},
        {(1 << 20) - 1, "1024K"},
        {1 << 20, "1M"},
        {(3 << 29), "2G"},
        {int64_t{17} << 30, "17G"},
        {int64_t{5} << 40, "5T"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(sizeRoundedUp(bytes), text) << bytes;
        // What it suggests is taken by --max-output, and is no less than the bound.
        EXPECT_GE(parseSize(text).value_or(-1), bytes) << text;
    }
}

// Jobs that make and let go of folders in one tree at once: a folder in use, or holding a file,
// is never removed under a job; every folder the jobs made and left empty is gone at the end.
TEST(CallFoldersTest, JobsSharingFoldersRemoveOnlyWhatTheyMadeAndLeftEmpty) {
    TempDir dir;
    for (int round = 0; round < 20; ++round) {
        const fs::path top = dir.path() / std::to_string(round);
        CallFolders folders;
        std::atomic<int> failures{0};
        std::vector<std::thread> jobs;
        for (int job = 0; job < 8; ++job) {
            jobs.emplace_back([&, job] {
                for (int i = 0; i < 20; ++i) {
                    const fs::path model = top / "out" / ("m" + std::to_string((job + i) % 3));
                    try {
                        FolderUse use(folders, model);
                        if (!fs::is_directory(model)) {
                            ++failures;
                        }
                        if (job == 0 && i == 19) {
                            builder::writeFile((model / "kept").string(), "x");
                        }
                    } catch (const std::exception&) {
                        ++failures;
                    }
                }
            });
        }
        for (std::thread& job : jobs) {
            job.join();
        }
        EXPECT_EQ(failures, 0);
        EXPECT_TRUE(fs::exists(top / "out" / "m1" / "kept"));  // job 0's last folder: 19 % 3
        EXPECT_EQ(emptyFoldersBelow(top), std::vector<std::string>{});
    }
}

}  // namespace

}  // namespace pak
