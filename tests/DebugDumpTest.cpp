/*
 * Checks dumpLongs, which reads a count of 32-bit values from a PakReader's current position and
 * writes one numbered line per value to the Info pane. The fixture writes the given bytes to
 * dump.pak and opens a new reader on that file through open(). Each line holds four
 * slash-separated forms of its value.
 */
#include "diagnostics/DebugDump.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/PakReader.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

class DebugDumpTest : public ::testing::Test {
  protected:
    PakReader& open(const ByteWriter& bytes) {
        builder::writeFile(dir.file("dump.pak"), bytes.bytes());
        reader.emplace(dir.path() / "dump.pak");
        return *reader;
    }
    TempDir dir;
    std::optional<PakReader> reader;
    RecordingDisplay display;
};

TEST_F(DebugDumpTest, WritesOneInfoLinePerValueFromTheCurrentPosition) {
    PakReader& package = open(ByteWriter().int32(99).int32(1280).int32(66051).int32(-256).int32(0));
    package.setPosition(4);
    dumpLongs(package, 4, display);
    const std::vector<std::string> expected = {
        "1: 1280/500/05/5",
        "2: 66051/10203/030201/197121",
        "3: -256/FFFFFF00/FFFFFF/16777215",
        "4: 0/0//0",
    };
    EXPECT_EQ(display.paneLines(Pane::Info), expected);
    EXPECT_EQ(package.position(), 20);
}

TEST_F(DebugDumpTest, ZeroValuesReadNothingAndANegativeCountIsRefused) {
    PakReader& package = open(ByteWriter().int32(1280));
    dumpLongs(package, 0, display);
    // A count of zero writes and reads nothing. A negative count throws without moving the
    // position.
    EXPECT_PAK_ERROR(dumpLongs(package, -1, display), ErrorKind::WrongRequest);
    EXPECT_EQ(package.position(), 0);
    EXPECT_TRUE(display.paneLines(Pane::Info).empty());
}

TEST_F(DebugDumpTest, AValueThatDoesNotDecodeNamesTheFileAndOffset) {
    PakReader& package = open(ByteWriter().int32(5).int32(-1).int32(7));
    try {
        // The second value, -1 at offset 4, throws an error that names the file, the value number
        // and the offset. The line for the first value stays written.
        dumpLongs(package, 3, display);
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FormatLimit);
        std::string message = error.what();
        EXPECT_NE(message.find("dump.pak: value 2 at offset 4 (-1) swaps to FFFFFFFF"),
                  std::string::npos)
            << message;
    }
    EXPECT_EQ(display.paneLines(Pane::Info), std::vector<std::string>{"1: 5/5/05/5"});
}

}  // namespace

}  // namespace pak
