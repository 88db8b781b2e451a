/*
 * Runs the render command through runCli and checks its pictures, its messages and its exit
 * statuses. coreRendering builds the expected PNG from the core steps: read the header, load one
 * group strictly, frame the start view, render with smooth edges and encode. Each test can then
 * compare whole files byte for byte. The tests cover output names, the picture-or-folder rule of
 * --out, backgrounds, wrong arguments (status 2), damaged, refused or cut packages (status 1) and
 * the regression packages. InFolder changes the process's current folder and must outlive every
 * runCli call that uses relative names.
 */
#include "cli/RenderCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "render/GroupScene.h"
#include "render/SmoothRender.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

// PAK_SAMPLES_DIR must name the folder that holds demo.pak, or every test here fails at its first
// read.
const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";

// The picture of `groupNo` of `path` as the core renders it at the start view with smooth
// edges, as PNG bytes.
std::string coreRendering(const std::string& path, int16_t groupNo, int width, int height) {
    RecordingDisplay display;
    // Only reading.header is used below; the RecordingDisplay collects the inspection's messages
    // instead of printing them.
    const HeaderReading reading = inspectPackage(path, display);
    PakReader pak(path);
    // The damaged-package test compares the command's picture with this one, so whatever strict
    // reading leaves out must match what the command leaves out.
    pak.setStrict(true);
    GroupScene group = loadGroupScene(pak, reading.header, groupNo);
    // frameView fits the scene's bounds into a width x height frame from kStartView. The same
    // width and height go to the renderer and the encoder, so the PNG is exactly that size.
    RgbaImage image = renderSmoothed(
        group.scene, frameView(boundsOf(group.scene), kStartView, width, height), width, height);
    // Comparing encoded bytes checks the PNG encoding as well as the pixels.
    return encodeRgbaPng("picture", width, height, image.rgba);
}

// Restores the current folder when it goes.
class InFolder {
  public:
    // The previous folder is saved before the change, so the destructor can go back even when an
    // assertion ends the test early. std::filesystem::current_path throws if the folder cannot be
    // entered.
    explicit InFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Runs at scope end, after the test's runCli calls, so later tests start in the folder they
    // expect.
    ~InFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

TEST(PakexportRender, WritesTheCoresPictureOfEachDemoGroup) {
    TempDir dir;
    RecordingDisplay display;
    // noOfGroups sets the loop bound. With fewer than two groups the test could not show that
    // --group picks among groups.
    const int groups = inspectPackage(kDemo, display).header.noOfGroups;
    ASSERT_GE(groups, 2);
    for (int16_t groupNo = 0; groupNo < groups; ++groupNo) {
        const std::string out = dir.file("group" + std::to_string(groupNo) + ".png");
        CliResult result = runCli(
            {"render", kDemo, "--group", std::to_string(groupNo), "--size", "96x64", "--out", out});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // Only this fragment of standard output is checked: the size and the path written.
        EXPECT_NE(result.out.find("faces rendered at 96x64 -> " + out), std::string::npos)
            << result.out;
        // The streamed groupNo names the failing group in the message.
        EXPECT_EQ(readFileBytes(out), coreRendering(kDemo, groupNo, 96, 64)) << groupNo;
    }
}

TEST(PakexportRender, NamesThePictureAfterThePackageInTheCurrentFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::copy_file(kDemo, dir.path() / "a" / "demo.pak");
    // From here on, relative names resolve inside dir.
    InFolder inFolder(dir.path());
    // kDemo is absolute and a/demo.pak is relative. Both pictures land in the current folder, not
    // beside their packages.
    CliResult result = runCli({"render", kDemo, "a/demo.pak", "--group", "1", "--size", "32x32"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only the first picture is compared byte for byte. The second comes from a copy of the same
    // package, so the test only checks that it exists.
    EXPECT_EQ(readFileBytes(dir.file("demo_lod1.png")), coreRendering(kDemo, 1, 32, 32));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo-2_lod1.png"));
}

// --out takes a picture or a folder, as export's --out does: missing folders are made, and a
// failure leaves none of them behind.
TEST(PakexportRender, OutTakesAPictureOrAFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "pictures");
    InFolder inFolder(dir.path());
    // Each case gives the --out arguments and the relative paths the call must print and write.
    // "new/" and "a/b/c/" do not exist beforehand, so a trailing slash marks a folder to be made.
    // The uppercase .PNG suffix is accepted as a picture name.
    const struct {
        std::vector<std::string> out;
        std::vector<std::string> pictures;  // what the call writes
    } cases[] = {
        {{"--out", "pictures"}, {"pictures/demo_lod0.png", "pictures/demo-2_lod0.png"}},
        {{"--out", "new/"}, {"new/demo_lod0.png", "new/demo-2_lod0.png"}},
        {{"--out", "a/b/c/"}, {"a/b/c/demo_lod0.png", "a/b/c/demo-2_lod0.png"}},
        {{"--out", "made/deep/ship.PNG"}, {"made/deep/ship.PNG"}},
        {{}, {"demo_lod0.png", "demo-2_lod0.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures.front());
        std::vector<std::string> args = {"render", kDemo, "--size", "16x16"};
        // Two expected pictures mean the case passes the demo twice. A single picture name given
        // with --out allows only one package.
        if (c.pictures.size() == 2) {
            args.push_back(kDemo);
        }
        // An empty out leaves --out off, so the pictures go to the current folder.
        args.insert(args.end(), c.out.begin(), c.out.end());
        CliResult result = runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        for (const std::string& picture : c.pictures) {
            // The trailing newline makes the match end at the path, so a longer path that starts
            // with this one cannot pass.
            EXPECT_NE(result.out.find("16x16 -> " + picture + "\n"), std::string::npos)
                << result.out;
            // With no --group the command renders group 0, as the lod0 names and this comparison
            // show.
            EXPECT_EQ(readFileBytes(picture), coreRendering(kDemo, 0, 16, 16)) << picture;
        }
    }

    // Wrong --out choices give status 2 and an unopenable package gives 1. message is a fragment
    // searched for in standard error.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } failures[] = {
        {{kDemo, "--out", "pic.jpg"}, 2, "--out takes a picture name ending in .png, or a folder"},
        {{kDemo, "--out", "noext"}, 2, "not noext"},
        {{kDemo, kDemo, "--out", "one.png"}, 2, "give a folder for several"},
        {{dir.file("missing.pak"), "--out", "gone/deep/x.png"}, 1, "Cannot open"},
        {{dir.file("missing.pak"), "--out", "gone/"}, 1, "Cannot open"},
    };
    for (const auto& failure : failures) {
        // The last argument labels the case. For the two missing-package cases that is the --out
        // value, which tells them apart.
        SCOPED_TRACE(failure.args.back());
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), failure.args.begin(), failure.args.end());
        CliResult result = runCli(args);
        EXPECT_EQ(result.status, failure.status);
        EXPECT_NE(result.err.find(failure.message), std::string::npos) << result.err;
        // A package that fails to open must not leave gone or gone/deep behind, whether --out
        // names a picture in it or the folder itself. pic.jpg must never be written.
        EXPECT_FALSE(std::filesystem::exists("gone"));
        EXPECT_FALSE(std::filesystem::exists("pic.jpg"));
    }
}

PngImage decodedPng(const std::string& png) {
    // Views the string's characters as bytes; the first argument is left default-constructed.
    return decodePng({}, {reinterpret_cast<const uint8_t*>(png.data()), png.size()});
}

// The corners of the demo's picture show the background: transparent (alpha 0), or the colour
// given, opaque. A pixel the model covers whole is the same over any background.
TEST(PakexportRender, BackgroundIsTransparentOrTheColourGiven) {
    TempDir dir;
    // corner is the RGBA value expected at the first and last pixels.
    const struct {
        const char* background;
        std::array<uint8_t, 4> corner;
    } cases[] = {
        {"transparent", {0, 0, 0, 0}},
        {"#FF8000", {255, 128, 0, 255}},
        {"#0a0B0c", {10, 11, 12, 255}},
    };
    // This reference uses the default background; the covered pixels of each case are compared
    // with it.
    const PngImage usual = decodedPng(coreRendering(kDemo, 0, 48, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        const std::string out = dir.file("picture.png");
        CliResult result = runCli(
            {"render", kDemo, "--size", "48x40", "--background", c.background, "--out", out});
        ASSERT_EQ(result.status, 0) << result.err;
        const PngImage picture = decodedPng(readFileBytes(out));
        // Equal sizes make the same index mean the same pixel in both pictures, and they guard the
        // end() - 4 read below.
        ASSERT_EQ(picture.rgba.size(), usual.rgba.size());
        // The first four and the last four bytes of rgba are the first and last pixels, two
        // opposite corners of the picture.
        EXPECT_TRUE(std::equal(c.corner.begin(), c.corner.end(), picture.rgba.begin()));
        EXPECT_TRUE(std::equal(c.corner.begin(), c.corner.end(), picture.rgba.end() - 4));
        // This runs only for the transparent case. There, fully opaque pixels are ones the model
        // covers whole, and they must equal the reference exactly. Partly covered edge pixels
        // blend with the background and are skipped.
        if (c.corner[3] == 0) {
            int covered = 0;
            for (size_t at = 0; at < picture.rgba.size(); at += 4) {
                if (picture.rgba[at + 3] == 255) {
                    ++covered;
                    ASSERT_TRUE(std::equal(picture.rgba.begin() + at, picture.rgba.begin() + at + 4,
                                           usual.rgba.begin() + at))
                        << "pixel " << at / 4;
                }
            }
            // More than a tenth of the 48 x 40 = 1920 pixels, so over 192, must be covered, so
            // that the comparison cannot pass on an almost empty picture.
            EXPECT_GT(covered, 48 * 40 / 10);
        }
    }
}

TEST(PakexportRender, WrongCallsExitWith2) {
    // The size cases cover a missing height, a zero side, sides past the limits and trailing text.
    // The background cases cover five and seven hex digits, a non-hex digit, a colour name and
    // "Transparent", which shows the word is matched case-sensitively. A negative group, a bare
    // --out or --background and an unknown flag are also refused.
    const std::vector<std::vector<std::string>> calls = {
        {"render"},
        {"render", kDemo, "--size", "512"},
        {"render", kDemo, "--size", "0x10"},
        {"render", kDemo, "--size", "8193x1"},
        {"render", kDemo, "--size", "4096x4097"},
        {"render", kDemo, "--size", "12x12x"},
        {"render", kDemo, "--group", "-1"},
        {"render", kDemo, "--out"},
        {"render", kDemo, kDemo, "--out", "one.png"},
        {"render", kDemo, "--bright"},
        {"render", kDemo, "--background", "#12345"},
        {"render", kDemo, "--background", "#1234567"},
        {"render", kDemo, "--background", "#GG0000"},
        {"render", kDemo, "--background", "red"},
        {"render", kDemo, "--background", "Transparent"},
        {"render", kDemo, "--background"},
        {"render", kDemo, "--group", "9", "--out", "/nonexistent/never.png"},
    };
    for (const auto& call : calls) {
        CliResult result = runCli(call);
        // call.back() labels the failing case in the message.
        EXPECT_EQ(result.status, 2) << call.back() << ": " << result.err;
        EXPECT_NE(result.err.find("pakexport: "), std::string::npos) << call.back();
    }
}

// The picture is still written, without what could not be drawn; the status tells a script
// that something is missing.
TEST(PakexportRender, DrawsADamagedPackageWithoutItsFaultyPartsAndFails) {
    // One object list holds two copies of HULL. Its texture is absent because package.textures
    // stays empty.
    builder::Object object;
    object.name = "HULL";
    object.textures = {{"HULL.PCX"}};  // not in the texture list: drawn untextured
    object.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    object.normals = {{0, 0, 1}};
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(1, {1, 2, 3}, {1, 1, 1})};
    // Only the second polygon gets a bad vertex reference, so the first one stays drawable.
    object.polygons[1].vertexRefs[0] = -44;
    builder::ObjectList list;
    // Messages count object rows from 1: row 1 is this copy and row 2 is the copy altered below.
    list.objects = {object, object};
    list.objects[1].headerOverrides[8] = 1 << 20;  // noOfVerts: far beyond the package
    builder::Package package;
    package.modelName = "Damaged";
    package.lists = {list};
    TempDir dir;
    const std::string path = dir.file("damaged.pak");
    builder::writeFile(path, builder::build(package));

    CliResult result = runCli({"render", path, "--size", "40x40", "--out", dir.file("d.png")});

    // Status 1 even though a picture is written, so a script sees that parts were dropped.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("object row 1 (\"HULL\"): 1 polygon has a vertex or normal "
                              "reference that is no whole record"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("object row 1 (\"HULL\"): 1 polygon names a texture the package "
                              "does not have"),
              std::string::npos)
        << result.err;
    // The second object is left out whole, not in part.
    EXPECT_NE(result.err.find("object row 2 not drawn"), std::string::npos) << result.err;
    // The picture equals the core's own rendering of the same damaged file, so the command leaves
    // out just what the core leaves out.
    EXPECT_EQ(readFileBytes(dir.file("d.png")), coreRendering(path, 0, 40, 40));
}

TEST(PakexportRender, ARefusedOrMissingPackageFailsAndWritesNothing) {
    TempDir dir;
    builder::Package refused;
    // The command must refuse a package built with this version, the same as a path with no file
    // behind it.
    refused.version = 8194;
    builder::writeFile(dir.file("old.pak"), builder::build(refused));

    for (const char* name : {"old.pak", "missing.pak"}) {
        const std::string out = dir.file(std::string(name) + ".png");
        CliResult result = runCli({"render", dir.file(name), "--out", out});
        EXPECT_EQ(result.status, 1) << name << ": " << result.err;
        // The message must name the package path, and no picture may be written.
        EXPECT_NE(result.err.find(dir.file(name)), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << name;
    }
}

TEST(PakexportRender, ATruncatedPackageFailsWhereverItIsCut) {
    TempDir dir;
    const std::string demo = readFileBytes(kDemo);
    // The demo is cut to 100 bytes, a third, a half and one byte short. Every cut must fail with 1
    // and name the file.
    for (size_t length : {size_t{100}, demo.size() / 3, demo.size() / 2, demo.size() - 1}) {
        // The same cut.pak is overwritten at each length.
        builder::writeFile(dir.file("cut.pak"), demo.substr(0, length));
        CliResult result =
            runCli({"render", dir.file("cut.pak"), "--size", "24x24", "--out", dir.file("c.png")});
        EXPECT_EQ(result.status, 1) << length << ": " << result.err;
        EXPECT_NE(result.err.find(dir.file("cut.pak")), std::string::npos) << result.err;
    }
}

}  // namespace

namespace {

// Every package that once broke the export fuzzer renders too: a picture or a message, and
// never anything but status 0 or 1.
TEST(PakexportRender, RendersEachRegressionPackageSafely) {
    TempDir dir;
    int rendered = 0;
    // Every entry of tests/regressions under the source folder is rendered. The unspecified
    // iteration order does not matter, since each run is separate.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(PAK_SOURCE_DIR) / "tests" / "regressions")) {
        const std::string out = dir.file(entry.path().stem().string() + ".png");
        CliResult result =
            runCli({"render", entry.path().string(), "--size", "48x32", "--out", out});
        EXPECT_TRUE(result.status == 0 || result.status == 1) << entry.path() << result.err;
        // Status 0 exactly when standard error is empty: any message means failure, and every
        // failure gives a message.
        EXPECT_EQ(result.status == 0, result.err.empty()) << entry.path() << result.err;
        // A failing package may still leave its picture, as the damaged-package test shows, so
        // pictures are counted by existence, not by status.
        if (std::filesystem::exists(out)) {
            ++rendered;
        }
    }
    // At least one regression package must produce a picture, so the loop checks drawing and not
    // only refusals.
    EXPECT_GT(rendered, 0);
}

}  // namespace

}  // namespace pak
