// A package of a few hundred bytes that claims billions of something must be refused before
// room is made for them. Each case runs pakexport in a child process of its own and measures
// that child's peak memory, so what the test process itself holds does not count.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "model/PakLayout.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

constexpr long kPeakLimitKiB = 64 * 1024;

// Under AddressSanitizer every allocation carries redzones and a kept stack trace, so a run that
// makes many small allocations (a table of thousands of rows) peaks far above what the program
// itself holds. Such runs are measured in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakIsTheProgramsOwn = false;
#else
constexpr bool kPeakIsTheProgramsOwn = true;
#endif
#else
constexpr bool kPeakIsTheProgramsOwn = true;
#endif
constexpr int32_t kTwoBillion = 2000000000;

struct ChildRun {
    int exitStatus = -1;
    long peakKiB = 0;
    std::string err;
};

// Runs `pakexport export PACKAGE --out OUT [extra]` in a child and gives its exit status, its
// peak resident memory and what it wrote to stderr.
ChildRun runPakexportChild(const TempDir& dir, const std::string& package,
                           const std::string& extra = {}) {
    const std::string errPath = dir.file("stderr.txt");
    const std::string out = dir.file("out");
    pid_t child = fork();
    if (child == 0) {
        int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errFile, STDERR_FILENO);
        // In a sanitizer build, freed memory waits in a quarantine of up to 256 MiB: the peak
        // would measure the sanitizer, not the program.
        const char* sanitizerOptions = getenv("ASAN_OPTIONS");
        const std::string withoutQuarantine =
            std::string(sanitizerOptions ? sanitizerOptions : "") + ":quarantine_size_mb=0";
        setenv("ASAN_OPTIONS", withoutQuarantine.c_str(), 1);
        if (extra.empty()) {
            execl(PAK_PAKEXPORT, "pakexport", "export", package.c_str(), "--out", out.c_str(),
                  static_cast<char*>(nullptr));
        } else {
            execl(PAK_PAKEXPORT, "pakexport", "export", package.c_str(), "--out", out.c_str(),
                  extra.c_str(), dir.file("logs").c_str(), static_cast<char*>(nullptr));
        }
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

// A package whose one object list has `entries` entries that all name `object`, laid out once.
std::string entriesNamingOneObject(const builder::Object& object, int32_t entries) {
    builder::Package package;
    package.modelName = "Echo";
    package.lists.resize(1);
    package.lists[0].objects = {object};
    std::string bytes = builder::build(package);
    auto putInt32 = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    auto int32At = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        }
        return static_cast<int32_t>(value);
    };
    constexpr size_t kTextureListOffsetAt = 60, kTextureListEndAt = 64, kListAt = 128;
    constexpr size_t kEntryAt = kListAt + 12, kEntrySize = 44;
    const auto added = static_cast<int32_t>(kEntrySize) * (entries - 1);
    putInt32(kTextureListOffsetAt, int32At(kTextureListOffsetAt) + added);
    putInt32(kTextureListEndAt, int32At(kTextureListEndAt) + added);
    putInt32(kListAt + 4, encodeEntryCount(entries));
    putInt32(kEntryAt, int32At(kEntryAt) + added);
    const std::string entry = bytes.substr(kEntryAt, kEntrySize);
    std::string copies;
    for (int32_t i = 1; i < entries; ++i) {
        copies += entry;
    }
    bytes.insert(kEntryAt + kEntrySize, copies);
    return bytes;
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
    // Under AddressSanitizer the runtime alone holds tens of MiB, so there a claim's run is held
    // to the export of the same package without the claim, plus a little.
    long limitKiB = kPeakLimitKiB;
    if (!kPeakIsTheProgramsOwn) {
        TempDir dir;
        const std::string path = dir.file("sound.pak");
        builder::writeFile(path, builder::build(tiny()));
        const ChildRun sound = runPakexportChild(dir, path);
        ASSERT_EQ(sound.exitStatus, 0) << sound.err;
        limitKiB = sound.peakKiB + 8 * 1024;
    }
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
        EXPECT_LT(run.peakKiB, limitKiB);
    }
}

// Every row of the group names the same object with many texture entries: its texture names are
// held once, and the Details lines (two thousand per row) are kept nowhere, or stream into the
// log file.
TEST(BoundedMemory, RowsThatAllNameOneObjectWithManyTexturesStayInLittleMemory) {
    const struct {
        const char* what;
        int32_t entries;
        int textures;
        std::string extra;
    } cases[] = {{"no logs", 10000, 2000, ""}, {"logs", 1200, 1000, "--log-dir"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        builder::Object object;
        object.name = "ECHO";
        for (int i = 0; i < c.textures; ++i) {
            builder::ObjectTexture texture;
            texture.name = "SKIN" + std::to_string(i);
            object.textures.push_back(texture);
        }
        const std::string bytes = entriesNamingOneObject(object, c.entries);
        ASSERT_LE(bytes.size(), 512u * 1024);
        const std::string path = dir.file("echo.pak");
        builder::writeFile(path, bytes);

        ChildRun run = runPakexportChild(dir, path, c.extra);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_GT(run.peakKiB, 0);
        if (kPeakIsTheProgramsOwn) {
            EXPECT_LT(run.peakKiB, kPeakLimitKiB);
        }
        if (!c.extra.empty()) {
            EXPECT_GT(std::filesystem::file_size(dir.file("logs") + "/details.log"),
                      static_cast<uintmax_t>(c.entries) * c.textures * 20);
        }
    }
}

// Every row names one object of many polygons: a megabyte that would write gigabytes. The run is
// refused before anything is written, with the size and the option that lets it go on.
TEST(BoundedMemory, AGroupThatWouldWriteGigabytesIsRefusedBeforeWriting) {
    TempDir dir;
    builder::Object object;
    object.name = "BOMB";
    object.polygons.resize(17000);
    const std::string bytes = entriesNamingOneObject(object, 10000);
    ASSERT_LE(bytes.size(), 1024u * 1024);
    const std::string path = dir.file("bomb.pak");
    builder::writeFile(path, bytes);

    ChildRun run = runPakexportChild(dir, path);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.err.starts_with("pakexport: " + path + ": group 0 may write up to 51.5 GiB"))
        << run.err;
    EXPECT_NE(run.err.find("more than the limit of 16.0 GiB (17179869184 bytes); nothing was "
                           "written. To export it all the same, give --max-output 52G\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out") + "/Echo"));
    if (kPeakIsTheProgramsOwn) {
        EXPECT_LT(run.peakKiB, kPeakLimitKiB);
    }
}

}  // namespace

}  // namespace pak
