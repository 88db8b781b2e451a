// A package of a few hundred bytes that claims billions of something must be refused before
// room is made for them. Each case runs pakexport in a child process of its own and measures
// that child's peak memory, so what the test process itself holds does not count.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace {

constexpr long kPeakLimitKiB = 64 * 1024;
constexpr int32_t kTwoBillion = 2000000000;

struct ChildRun {
    int exitStatus = -1;
    long peakKiB = 0;
    std::string err;
};

// Runs `pakexport export PACKAGE --out OUT` in a child and gives its exit status, its peak
// resident memory and what it wrote to stderr.
ChildRun runPakexportChild(const TempDir& dir, const std::string& package) {
    const std::string errPath = dir.file("stderr.txt");
    const std::string out = dir.file("out");
    pid_t child = fork();
    if (child == 0) {
        int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errFile, STDERR_FILENO);
        execl(PAK_PAKEXPORT, "pakexport", "export", package.c_str(), "--out", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
        run.peakKiB = usage.ru_maxrss;
    }
    run.err = readFileBytes(errPath);
    return run;
}

// One object with one vertex and nothing else, no textures: 128 + 56 + 136 + 4 bytes.
builder::Package tiny() {
    builder::Package package;
    package.modelName = "Tiny";
    package.lists.resize(1);
    package.lists[0].objects.resize(1);
    package.lists[0].objects[0].name = "SPECK";
    package.lists[0].objects[0].vertices.resize(1);
    return package;
}

builder::Texture textureWithoutPalette() {
    builder::Texture texture;
    texture.name = "HULL.PCX";
    texture.width = 2;
    texture.height = 2;
    texture.palette.clear();
    return texture;
}

TEST(BoundedMemory, AHugeClaimInATinyPackageIsRefusedAtOnceInLittleMemory) {
    struct Case {
        const char* what;
        std::function<void(builder::Package&)> claim;
        std::string message;
    };
    auto header = [](int valueNo) {
        return [=](builder::Package& p) {
            p.lists[0].objects[0].headerOverrides[valueNo - 1] = kTwoBillion;
        };
    };
    const Case cases[] = {
        {"vertices", header(9),
         "the 2000000000 vertices of object row 1: 88000000000 bytes at offset 276 run past the "
         "end of the package (324 bytes)"},
        {"normals", header(11),
         "the 2000000000 normals of object row 1: 32000000000 bytes at offset 320 run past"},
        {"polygons", header(10),
         "the 2000000000 polygons of object row 1: 64000000000 bytes at offset 320 run past"},
        {"object textures", header(8),
         "the 2000000000 object texture entries of object row 1: 56000000000 bytes at offset 276 "
         "run past"},
        {"objects of the chosen group",
         [](builder::Package& p) { p.lists[0].encodedCountOverride = 0x1943577; },
         "object list 1 of 1 holds 2000000001 entries; the object table holds at most 32767 rows"},
        {"objects of a group not exported",
         [](builder::Package& p) { p.lists.emplace_back().encodedCountOverride = 0x1943577; },
         "the 2000000001 entries of object list 2 of 2: 88000000044 bytes at offset"},
        {"textures", [](builder::Package& p) { p.textureCountOverride = kTwoBillion; },
         "The texture count 2000000000 does not fit in 16 bits (-32768..32767)"},
        {"image bytes",
         [](builder::Package& p) {
             p.textures = {textureWithoutPalette()};
             p.textures[0].imageSizeOverride = kTwoBillion;
         },
         "image data and palette of texture 1 of 1 (\"HULL.PCX\") at offset 324: 2000000768 bytes "
         "at offset 352 run past the end of the package (352 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        builder::Package package = tiny();
        c.claim(package);
        const std::string bytes = builder::build(package);
        ASSERT_LT(bytes.size(), 500u);
        const std::string path = dir.file("claim.pak");
        builder::writeFile(path, bytes);

        ChildRun run = runPakexportChild(dir, path);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(run.err.starts_with("pakexport: " + path + ": " + c.message)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_GT(run.peakKiB, 0);
        EXPECT_LT(run.peakKiB, kPeakLimitKiB);
    }
}

}  // namespace
