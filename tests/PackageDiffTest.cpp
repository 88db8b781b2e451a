/*
 * Tests the diff command end to end: each test builds small packages with the package builder,
 * writes them to a temporary folder, runs the command through runCli and checks its exit status
 * and printed lines. shipPackage is the fixed base that every edit starts from, so the expected
 * lines below depend on its objects, vertex counts and textures. Status 0 means the same model, 1
 * that the packages differ, 2 a wrong call or an unreadable package, and 128 plus the signal a
 * stop. The signal test sets the shared cancellation request and must clear it again, or later
 * runs would stop too.
 */
#include "pack/PackageDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/GroupObjects.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/Cancellation.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

// Group 0: HULL (a strip of 4 triangles on HULL.PCX), WING (a triangle on HULL.PCX) and GUN (a
// triangle on GUN.PCX); group 1: HULL again. Textures HULL.PCX and GUN.PCX.
builder::Package shipPackage() {
    builder::Package package;
    package.modelName = "Ship";
    builder::Object hull = builder::stripObject("HULL", 4, 0);
    hull.textures = {builder::ObjectTexture{"HULL.PCX"}};
    builder::Object gun = builder::triangleObject("GUN", 20);
    gun.textures[0].name = "GUN.PCX";
    builder::ObjectList detailed, far;
    // The header-values edit expects "list value 1: 3 -> 4", so that line depends on this 3.
    detailed.value1 = 3;
    detailed.objects = {hull, builder::triangleObject("WING", 10), gun};
    // The far group holds its own copy of the same hull, so the group 1 edits change only that
    // copy and leave group 0's HULL as it was.
    far.objects = {hull};
    package.lists = {detailed, far};
    package.textures = {builder::smallTexture("HULL.PCX"), builder::smallTexture("GUN.PCX")};
    return package;
}

// Writes the package as `name`.pak under `dir` and returns its path; the same name twice
// overwrites the earlier file.
fs::path write(const TempDir& dir, const std::string& name, const builder::Package& package) {
    const fs::path file = dir.path() / (name + ".pak");
    builder::writeFile(file.string(), builder::build(package));
    return file;
}

// Splits on newlines with no empty last entry for a trailing newline, so "a\nb\n" gives {"a",
// "b"}; an empty line in the middle stays as an empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
    }
    return result;
}

// An unedited model packed back, and a copy, are the same model in the same layout.
TEST(PackageDiff, AnUneditedRoundTripIsTheSameModel) {
    TempDir dir;
    // Group 0 of the demo, exported and packed back unedited, must compare equal to the demo, just
    // as the demo compares equal to itself.
    const fs::path model = exportForPacking(kDemo, dir.path() / "export", ExportFormat::Glb);
    const fs::path packed = dir.path() / "packed.pak";
    packInto(model, kDemo, packed);
    for (const fs::path& other : {kDemo, packed}) {
        SCOPED_TRACE(other.string());
        const CliResult result = runCli({"diff", kDemo.string(), other.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "same model, same layout\n");
    }
}

// Rows in another order, a group that shares another's record instead of a copy, the texture
// list in another order, and an object's vertices stored in another order with its corners
// turned: what the export shows is the same.
TEST(PackageDiff, RecordsInAnotherOrderAreTheSameModelInAnotherLayout) {
    TempDir dir;
    const builder::Package ship = shipPackage();
    builder::Package reordered = ship;
    auto& rows = reordered.lists[0].objects;
    // HULL and GUN trade rows while WING stays at row 1, so the next line still reaches the wing.
    std::swap(rows[0], rows[2]);
    std::swap(reordered.textures[0], reordered.textures[1]);
    builder::Object& wing = rows[1];
    // The wing's vertices are stored in reverse, so its one triangle is rebuilt with indices for
    // the new order.
    std::reverse(wing.vertices.begin(), wing.vertices.end());
    wing.polygons = {
        builder::triangle(1, {2, 1, 3}, {1, 1, 1})};  // (x+1,0), (x,0), (x,1)... turned
    // The far group's HULL shares the record of the detailed group's.
    {
        // The reader is scoped so it is gone before the same file is written again with the
        // override.
        PakReader pak(write(dir, "re", reordered));
        reordered.lists[1].objects[0].objectOffsetOverride =
            static_cast<int32_t>(groupObjectOffsets(pak, readPakHeader(pak).header, 0).at(2));
    }
    const CliResult result =
        runCli({"diff", write(dir, "ship", ship).string(), write(dir, "re", reordered).string()});
    // A different layout alone is not a difference, so the status is still 0.
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "same model, different layout\n");
}

// Each edit gives its own line, and the packages differ (status 1).
TEST(PackageDiff, EachEditIsNamedOnItsLine) {
    struct Edit {
        std::string name;
        std::function<void(builder::Package&)> edit;
        std::vector<std::string> lines;
    };
    const std::vector<Edit> edits{
        {"moved positions",
         [](builder::Package& p) {
             // Moving one vertex by 3 in x and 4 in y moves it 5 units, the "largest 5 units" in
             // the expected line.
             p.lists[0].objects[0].vertices[1].x += 3;
             p.lists[0].objects[0].vertices[1].y += 4;
         },
         {"group 0: changed HULL: 1 of 6 positions moved (largest 5 units), uv unchanged, "
          "normals unchanged, 2 of 4 polygons differ"}},
        {"uv and a normal",
         [](builder::Package& p) {
             p.lists[1].objects[0].vertices[0].u = 33;
             p.lists[1].objects[0].normals = {{0, 0, 1}, {0, 1, 0}};
             p.lists[1].objects[0].polygons[3].normalRefs[2] = 16;
         },
         {"group 1: changed HULL: positions unchanged, 1 of 6 uv changed, 1 of 1 normals turned, "
          "2 of 4 polygons differ"}},
        {"removed object",
         [](builder::Package& p) { p.lists[0].objects.pop_back(); },
         {"group 0: removed GUN: 3 vertices, 1 polygon"}},
        {"added object",
         [](builder::Package& p) {
             builder::Object dome = builder::stripObject("DOME", 2, 50);
             dome.textures = {builder::ObjectTexture{"GUN.PCX"}};
             p.lists[0].objects.push_back(dome);
         },
         {"group 0: added DOME: 4 vertices, 2 polygons, textures GUN.PCX"}},
        {"another texture and triangles",
         [](builder::Package& p) {
             builder::Object& wing = p.lists[0].objects[1];
             wing.textures[0].name = "GUN.PCX";
             // The added triangle uses the wing's existing corners 1, 3 and 2, so the line reports
             // that every position still occurs.
             wing.polygons.push_back(builder::triangle(1, {1, 3, 2}, {1, 1, 1}));
         },
         {"group 0: changed WING: 1 -> 2 polygons, every position still occurs, textures "
          "HULL.PCX -> GUN.PCX"}},
        {"texture pixels",
         [](builder::Package& p) { p.textures[0].imageData = "\x01\x02\x03\x09"; },
         {"texture HULL.PCX changed: 1 of 4 pixels differ, palette unchanged"}},
        {"texture palette",
         [](builder::Package& p) { p.textures[1].palette[3 * 2 + 1] = 'x'; },
         {"texture GUN.PCX changed: 1 of 4 pixels differ, new palette (1 of 256 colours "
          "differ)"}},
        {"texture size and a new texture",
         [](builder::Package& p) {
             // 4 × 1 keeps 4 pixels, but the change in size is reported instead of a pixel count.
             p.textures[0].width = 4;
             p.textures[0].height = 1;
             p.textures.push_back(builder::smallTexture("NEW.PCX"));
         },
         {"texture HULL.PCX changed: 2 × 2 -> 4 × 1, palette unchanged",
          "texture NEW.PCX added: 2 × 2"}},
        {"header values",
         [](builder::Package& p) {
             p.modelName = "Other";
             p.headerInfoOffset = 7;
             p.lists[0].value1 = 4;
             // The message numbers header values from 1, so index 2 appears as "#3".
             p.lists[0].objects[1].headerValues[2] = 9;
         },
         {"header modelName: \"Ship\" -> \"Other\"", "header headerInfoOffset: 0 -> 7",
          "group 0: list value 1: 3 -> 4", "group 0: changed WING: header value #3: 0 -> 9"}},
    };
    TempDir dir;
    const fs::path ship = write(dir, "ship", shipPackage());
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        builder::Package edited = shipPackage();
        e.edit(edited);
        // Each edit is written under its own name, so no run compares against a file left by
        // another edit.
        const CliResult result = runCli({"diff", ship.string(), write(dir, e.name, edited)});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(lines(result.out), e.lines);
    }
}

// --group limits the comparison to one group; the header and textures are still compared.
TEST(PackageDiff, GroupOptionComparesOneGroup) {
    TempDir dir;
    builder::Package edited = shipPackage();
    // Only group 1's HULL moves, so comparing group 0 alone gives status 0 while group 1 and "all"
    // give 1.
    edited.lists[1].objects[0].vertices[0].z = 100;
    const std::string ship = write(dir, "ship", shipPackage());
    const std::string other = write(dir, "edited", edited);
    const CliResult group0 = runCli({"diff", ship, other, "--group", "0"});
    EXPECT_EQ(group0.status, 0);
    EXPECT_EQ(group0.out, "same model in group 0 (the other groups were not compared)\n");
    EXPECT_EQ(runCli({"diff", ship, other, "--group", "1"}).status, 1);
    EXPECT_EQ(runCli({"diff", ship, other, "--group", "all"}).status, 1);
}

// A wrong call, or a package that cannot be read, is status 2, with a message that names it.
TEST(PackageDiff, AWrongCallOrAnUnreadablePackageIsStatusTwo) {
    TempDir dir;
    const std::string ship = write(dir, "ship", shipPackage());
    const std::string png = dir.file("picture.pak");
    builder::writeFile(png, "\x89PNG\r\n\x1a\n and more bytes than a header holds");
    std::string truncated = builder::build(shipPackage());
    // Cutting the built package to 300 bytes leaves a file too short to be read whole.
    truncated.resize(300);
    const std::string cut = dir.file("cut.pak");
    builder::writeFile(cut, truncated);
    // One package, three packages, a group that is not a number, a group the ship lacks (it has
    // groups 0 and 1), a missing file, a PNG named .pak and a cut package: each must fail with
    // status 2 and print nothing on stdout.
    const std::vector<std::vector<std::string>> calls{
        {"diff", ship},
        {"diff", ship, ship, ship},
        {"diff", ship, ship, "--group", "x"},
        {"diff", ship, ship, "--group", "5"},
        {"diff", ship, dir.file("missing.pak")},
        {"diff", png, ship},
        {"diff", ship, cut},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.back());
        const CliResult result = runCli(call);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

// A stop asked for while the packages are compared (Ctrl-C, SIGTERM) ends diff with 128 + the
// signal, and nothing of the comparison is printed.
TEST(PackageDiff, ASignalEndsItWithTheSignalsStatus) {
    TempDir dir;
    const std::string ship = write(dir, "ship", shipPackage());
    for (const int signalNo : {SIGINT, SIGTERM}) {
        // The stop is asked for before the run, so it is already pending when the comparison
        // begins; it is cleared right after, whatever the result.
        requestCancellation(signalNo);
        const CliResult result = runCli({"diff", ship, ship});
        requestCancellation(0);
        // For example, SIGINT (2 on POSIX) gives 130.
        EXPECT_EQ(result.status, 128 + signalNo);
        EXPECT_EQ(result.out, "");
    }
}

// diff's help names its exit statuses and fits 80 columns.
TEST(PackageDiff, HelpFitsEightyColumns) {
    const CliResult result = runCli({"diff", "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("pakexport diff OLD.pak NEW.pak"), std::string::npos);
    // The status and its meaning are expected on consecutive lines of the help.
    EXPECT_NE(result.out.find("1\nwhen the packages differ"), std::string::npos);
    for (const std::string& line : lines(result.out)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace

}  // namespace pak
