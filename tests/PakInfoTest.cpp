/*
 * Checks how a package header is read and reported. HeaderInspection lays a RawHeader out into a
 * file in a temporary folder, runs inspectPackage on it with a RecordingDisplay and the header
 * from the previous call, then checks the Info pane lines, the status texts and the header left
 * behind. HeaderReadingTest calls readPakHeader directly and checks the verdict, how far the
 * values got, where a fault stopped the reading and the exception it kept. A last test checks
 * fileNameOf on both kinds of path separator.
 */
#include "model/PakInfo.h"

#include <gtest/gtest.h>

#include "model/PakReader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RawHeader.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

// dir, display and header live for one whole test, so a second inspect in the same test sees the
// first one's header as its previous header and writes into the same display.
class HeaderInspection : public ::testing::Test {
  protected:
    // inspectPackage from the header kept before, as the window calls it; true unless the
    // version is refused.
    bool inspect(const RawHeader& raw, const std::string& name = "tug.pak") {
        std::string path = dir.file(name);
        builder::writeFile(path, layOut(raw));
        return inspectFile(path);
    }
    bool inspectFile(const std::string& path) {
        // A copy is taken because header is also the out parameter; the copy keeps the header as
        // it stood before this call.
        const PakHeader previous = header;
        // Only RefusedVersion gives false: a Damaged verdict still returns true, which
        // AShortFileReadsOnAsZeros relies on.
        return inspectPackage(path, display, previous, &header).verdict !=
               HeaderVerdict::RefusedVersion;
    }
    TempDir dir;
    RecordingDisplay display;
    PakHeader header;
};

TEST_F(HeaderInspection, ShowsTheSevenHeaderLines) {
    ASSERT_TRUE(inspect(RawHeader{}));
    std::vector<std::string> expected = {
        "Object name:Tugger",       "No of object groups: 3", "Header info offset: 1234",
        "Texture list offset: 128", "Texture list end: 5678", "No of textures: 2",
        "startOfObjList: 132",
    };
    EXPECT_EQ(display.paneLines(Pane::Info), expected);
    // The 18 characters of the first line plus two more show that the pane joins its lines with CR
    // LF.
    EXPECT_EQ(display.paneText(Pane::Info).substr(0, 20), "Object name:Tugger\r\n");
    EXPECT_EQ(display.statusBarText, "Opened tug.pak (132 bytes)");
    EXPECT_EQ(display.status, "Idle...waiting");
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(header.tag, "PAK1");
    EXPECT_EQ(header.objName, "Tugger");
    EXPECT_EQ(header.startOfObjList, 132);
    EXPECT_EQ(header.noOfTextures, 2);
    // A field that no Info line shows must be copied too.
    EXPECT_EQ(header.unused68[6], 1006);
}

TEST_F(HeaderInspection, RefusesAnotherVersion) {
    // Set before the call so the test can see that a refused version leaves the rest of the
    // previous header in place while the version itself is overwritten.
    header.objName = "Earlier";
    RawHeader raw;
    raw.version = 8194;
    EXPECT_FALSE(inspect(raw, "old.pak"));

    // The window says so (Form1Test); the core only leaves the Info pane empty.
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.paneText(Pane::Info), "");
    EXPECT_EQ(display.statusBarText, "Opened old.pak (132 bytes)");
    EXPECT_EQ(header.version, 8194);
    EXPECT_EQ(header.objName, "Earlier");
}

TEST_F(HeaderInspection, StopsAtAValueThatDoesNotFit16Bits) {
    RawHeader bigCount;
    // 40000 is above 32767, the top of the 16-bit range, so the sixth line is never added.
    bigCount.textureCount = 40000;
    EXPECT_PAK_ERROR(inspect(bigCount), ErrorKind::FormatLimit);
    EXPECT_EQ(display.paneLines(Pane::Info).back(), "Texture list end: 5678");
    EXPECT_EQ(display.paneLines(Pane::Info).size(), 5u);
    EXPECT_EQ(header.noOfGroups, 3);  // what was read before the fault is kept

    RawHeader bigStart;
    // 32768 is one past the range; 32767, below, is the last value accepted.
    bigStart.firstListDescriptor = 32768;
    EXPECT_PAK_ERROR(inspect(bigStart), ErrorKind::FormatLimit);
    EXPECT_EQ(display.paneLines(Pane::Info).back(), "No of textures: 2");

    RawHeader edge;
    edge.firstListDescriptor = 32767;
    EXPECT_TRUE(inspect(edge));
    EXPECT_EQ(display.paneLines(Pane::Info).back(), "startOfObjList: 32767");
}

TEST_F(HeaderInspection, ANegativeTextureListOffsetStopsTheInspection) {
    RawHeader raw;
    // The texture count is read at textureListOffset, so a negative offset faults where the count
    // would be read, after the same five lines as the oversized count.
    raw.textureListOffset = -4;
    EXPECT_PAK_ERROR(inspect(raw), ErrorKind::DamagedPackage);
    EXPECT_EQ(display.paneLines(Pane::Info).back(), "Texture list end: 5678");
}

TEST_F(HeaderInspection, AMissingFileLeavesTheStatusBarAlone) {
    display.setStatusBarText("Opened earlier.pak (10 bytes)");
    // The open fails before anything is reported, so the status bar keeps the text set above.
    EXPECT_PAK_ERROR(inspectFile(dir.file("nothing.pak")), ErrorKind::File);
    EXPECT_EQ(display.statusBarText, "Opened earlier.pak (10 bytes)");
}

TEST_F(HeaderInspection, AShortFileReadsOnAsZeros) {
    std::string path = dir.file("short.pak");
    // The first 64 bytes still hold the group count; texture list end and every later field lie
    // beyond the file and read as 0.
    builder::writeFile(path, layOut(RawHeader{}).substr(0, 64));
    ASSERT_TRUE(inspectFile(path));
    std::vector<std::string> lines = display.paneLines(Pane::Info);
    EXPECT_EQ(lines[1], "No of object groups: 3");
    EXPECT_EQ(lines[4], "Texture list end: 0");
    EXPECT_EQ(lines[5], "No of textures: 0");
    EXPECT_EQ(lines[6], "startOfObjList: 0");
}

TEST_F(HeaderInspection, ASecondPackageReplacesEveryLine) {
    inspect(RawHeader{});
    // Leaves text in the Summary pane so the second inspection can be seen to clear it as well as
    // the Info pane.
    display.addSummary("left over", "");
    RawHeader second;
    second.modelName = "Other";
    second.noOfGroups = 1;
    inspect(second, "other.pak");
    EXPECT_EQ(display.paneLines(Pane::Info)[0], "Object name:Other");
    EXPECT_EQ(display.paneLines(Pane::Info).size(), 7u);
    EXPECT_EQ(display.paneText(Pane::Summary), "");
}

// readPakHeader reads without reporting: the verdict, the values as far as it got and the fault.
class HeaderReadingTest : public ::testing::Test {
  protected:
    HeaderReading read(const std::string& bytes) {
        builder::writeFile(dir.file("h.pak"), bytes);
        PakReader reader(dir.file("h.pak"));
        return readPakHeader(reader);
    }
    TempDir dir;
};

TEST_F(HeaderReadingTest, AWholeHeaderIsAcceptedAndReadTo128) {
    HeaderReading reading = read(layOut(RawHeader{}));
    EXPECT_EQ(reading.verdict, HeaderVerdict::Accepted);
    EXPECT_TRUE(reading.accepted());
    EXPECT_EQ(reading.refusal(), "");
    // The header is 128 bytes; the default layout adds the 4-byte texture count at
    // textureListOffset 128, giving 132.
    EXPECT_EQ(reading.packageLength, 132);
    EXPECT_EQ(reading.header.objName, "Tugger");
    EXPECT_EQ(reading.header.noOfGroups, 3);
    EXPECT_EQ(reading.header.noOfTextures, 2);
    EXPECT_EQ(reading.header.startOfObjList, 132);
    EXPECT_EQ(reading.faultAt, HeaderReading::FaultAt::Nothing);
    EXPECT_FALSE(reading.fault);
}

TEST_F(HeaderReadingTest, AnotherVersionIsRefusedBehindTheVersion) {
    RawHeader raw;
    raw.version = 8194;
    HeaderReading reading = read(layOut(raw));
    EXPECT_EQ(reading.verdict, HeaderVerdict::RefusedVersion);
    EXPECT_EQ(reading.refusal(), "Sorry, this file version is not supported (version 8194)");
    EXPECT_EQ(reading.header.objName, "");  // nothing behind the version was read
}

TEST_F(HeaderReadingTest, AShortFileIsDamagedWhateverItsVersion) {
    // 64 bytes fall short of the 128-byte header, so the verdict is Damaged even with the default
    // version.
    HeaderReading reading = read(layOut(RawHeader{}).substr(0, 64));
    EXPECT_EQ(reading.verdict, HeaderVerdict::Damaged);
    EXPECT_EQ(reading.refusal(),
              "the package is damaged: it has 64 bytes, fewer than the 128 bytes of its header");
    EXPECT_EQ(reading.header.noOfGroups, 3);  // read on as zeros, as the report shows it
    EXPECT_EQ(reading.header.textureListEnd, 0);

    // Three bytes do not even hold a whole tag, yet the verdict is the same.
    HeaderReading tiny = read("PAK");
    EXPECT_EQ(tiny.verdict, HeaderVerdict::Damaged);
}

TEST_F(HeaderReadingTest, AValueThatCannotBeTakenEndsTheReadingWithItsFault) {
    RawHeader bigCount;
    bigCount.textureCount = 40000;
    // The fault is kept in reading.fault rather than thrown, so it is rethrown below to look at
    // it.
    HeaderReading reading = read(layOut(bigCount));
    EXPECT_EQ(reading.faultAt, HeaderReading::FaultAt::TextureCount);
    EXPECT_EQ(reading.header.startOfObjList, 0);  // nothing behind the fault was read
    ASSERT_TRUE(reading.fault);
    try {
        std::rethrow_exception(reading.fault);
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FormatLimit);
        EXPECT_EQ(std::string(error.what()),
                  dir.file("h.pak") +
                      ": The texture count 40000 does not fit in 16 bits (-32768..32767)");
        EXPECT_EQ(error.file(), dir.file("h.pak"));
    }

    RawHeader bigStart;
    bigStart.firstListDescriptor = 32768;
    HeaderReading start = read(layOut(bigStart));
    EXPECT_EQ(start.faultAt, HeaderReading::FaultAt::StartOfObjList);
    EXPECT_EQ(start.header.noOfTextures, 2);

    RawHeader negative;
    negative.textureListOffset = -4;
    HeaderReading position = read(layOut(negative));
    // A negative offset is reported at the texture count too, but as damage rather than a format
    // limit.
    EXPECT_EQ(position.faultAt, HeaderReading::FaultAt::TextureCount);
    EXPECT_PAK_ERROR(std::rethrow_exception(position.fault), ErrorKind::DamagedPackage);
}

TEST(FileNameOf, TakesThePartBehindTheLastSeparator) {
    // Backslash and slash both count as separators, whichever comes last, and a bare name comes
    // back whole.
    EXPECT_EQ(fileNameOf("C:\\data\\tug.pak"), "tug.pak");
    EXPECT_EQ(fileNameOf("/home/a/ship.pak"), "ship.pak");
    EXPECT_EQ(fileNameOf("mixed/dir\\x.pak"), "x.pak");
    EXPECT_EQ(fileNameOf("plain.pak"), "plain.pak");
}

}  // namespace

}  // namespace pak
