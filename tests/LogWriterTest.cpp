/*
 * Exercises the log writer through a fake host that supplies the data file's path and the log
 * level it allows. logPathFor turns that path into the log's path, and writeLog appends a line
 * "[level] message" ending in CRLF to that log when the message's level is at most the host's.
 * Each test gets its own temporary folder, where the data file ship.pak maps to ship.log. The
 * tests check level filtering, appending to an old log, levels refused before any file is opened,
 * and the error raised when the log cannot be opened.
 */
#include "diagnostics/LogWriter.h"

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

// Only the text after the last dot of the whole path is replaced, even when that dot sits in a
// folder name: "/data.d/ship" keeps "/data." and becomes "/data.log". A path with no dot is
// replaced whole, so "ship" and "" both give "log".
TEST(LogPath, ReplacesWhatFollowsTheLastDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/ship.pak", "/data/ship.log"},
        {"ship.old.pak", "ship.old.log"},
        {"/data.d/ship", "/data.log"},
        {"ship.", "ship.log"},
        {"ship", "log"},
        {"", "log"},
    };
    for (auto [dataFile, logFile] : cases) {
        EXPECT_EQ(logPathFor(dataFile), logFile) << dataFile;
    }
}

// The fields are public so that each test can set the path and level directly before it calls
// writeLog.
class FakeHost : public LogHost {
  public:
    std::string dataFilePath() const override { return path; }
    int logLevel() const override { return level; }
    std::string path;
    int level = 0;
};

class WriteLogTest : public ::testing::Test {
  protected:
    // logFile's initializer reads dir, which works only because dir is declared before it; the
    // host's path is set in the constructor body, once every member exists.
    WriteLogTest() { host.path = (dir.path() / "ship.pak").string(); }
    TempDir dir;
    FakeHost host;
    fs::path logFile = dir.path() / "ship.log";
};

TEST_F(WriteLogTest, WithNoLevelCheckedOnlyLevelZeroIsWritten) {
    writeLog("opened", 0, host);
    writeLog("detail", 1, host);
    // An empty message still makes a line, holding only its level prefix.
    writeLog("", 0, host);
    writeLog("trace", 3, host);
    EXPECT_EQ(readFileBytes(logFile), "[0] opened\r\n[0] \r\n");
}

TEST_F(WriteLogTest, LevelTwoWritesUpToTwoAndAppendsToAnOldLog) {
    builder::writeFile(logFile.string(), "[0] earlier\r\n");
    host.level = 2;
    // With the host at level 2, the messages at levels 0 to 2 are appended after the old line, and
    // the level 3 message is dropped.
    for (int16_t level = 0; level <= 3; ++level) {
        writeLog("message " + std::to_string(level), level, host);
    }
    EXPECT_EQ(readFileBytes(logFile),
              "[0] earlier\r\n[0] message 0\r\n[1] message 1\r\n[2] message 2\r\n");
}

TEST_F(WriteLogTest, AMessageAboveTheLevelCreatesAnEmptyLogOrKeepsTheOldOne) {
    // A message above the host's level still creates the log file, but writes nothing to it.
    writeLog("hidden", 1, host);
    ASSERT_TRUE(fs::exists(logFile));
    EXPECT_EQ(fs::file_size(logFile), 0u);

    builder::writeFile(logFile.string(), "kept\r\n");
    writeLog("hidden", 3, host);
    EXPECT_EQ(readFileBytes(logFile), "kept\r\n");
}

TEST_F(WriteLogTest, ALevelOutsideZeroToThreeIsRefusedBeforeTheFileIsTouched) {
    EXPECT_PAK_ERROR(writeLog("x", -1, host), ErrorKind::WrongRequest);
    EXPECT_PAK_ERROR(writeLog("x", 4, host), ErrorKind::WrongRequest);
    // The host's own level is checked as well: level 7 is refused even for a message at level 0.
    host.level = 7;
    EXPECT_PAK_ERROR(writeLog("x", 0, host), ErrorKind::WrongRequest);
    EXPECT_FALSE(fs::exists(logFile));
}

TEST_F(WriteLogTest, ALogThatCannotBeOpenedNamesTheFile) {
    host.path = (dir.path() / "missing" / "ship.pak").string();
    try {
        writeLog("x", 0, host);
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::File);
        // The error text carries the log's path and the system's reason, so the folder that is
        // missing can be seen in it.
        EXPECT_NE(std::string(error.what()).find("missing/ship.log: No such file or directory"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace

}  // namespace pak
