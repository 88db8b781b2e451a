/*
 * Tests backupPathOf, ensureBackup and restoreBackup against real files in a temporary folder. A
 * RecordingDisplay supplies scripted yes/no answers and records every message shown. Each fixture
 * test starts with ship.pak holding "current" and, unless it makes one, no backup. The cases cover
 * an existing backup, yes, no, a failed copy, a folder in the backup's place, a copy cut off by a
 * file size limit, and restoring.
 */
#include "diagnostics/Backup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

// The question must match this exact text, compared whole in each test that asks it.
constexpr const char* kQuestion = "No backup file exists! Recommend you backup now. Backup?";

// "Backup of " is put before the file name only, and the folder is kept; a bare file name stays
// without a folder.
TEST(BackupPath, PutsBackupOfBeforeTheFileNameInTheSameFolder) {
    EXPECT_EQ(backupPathOf("/data/ships/ship.pak"), fs::path("/data/ships/Backup of ship.pak"));
    EXPECT_EQ(backupPathOf("ship.old.pak"), fs::path("Backup of ship.old.pak"));
    EXPECT_EQ(backupPathOf("rel/dir/a"), fs::path("rel/dir/Backup of a"));
}

class BackupTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so dir exists before file and backup use its path.
    BackupTest() { builder::writeFile(file.string(), "current"); }
    TempDir dir;
    fs::path file = dir.path() / "ship.pak";
    fs::path backup = dir.path() / "Backup of ship.pak";
    RecordingDisplay display;
};

// The scripted yes goes unused. An empty message list shows that no question was asked, and
// "older" shows that the backup was not overwritten.
TEST_F(BackupTest, AnExistingBackupIsEnoughWithoutAQuestion) {
    builder::writeFile(backup.string(), "older");
    display.yesNoAnswers = {true};
    EXPECT_TRUE(ensureBackup(file, display));
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(readFileBytes(backup), "older");
}

TEST_F(BackupTest, YesCopiesTheFileToItsBackup) {
    display.yesNoAnswers = {true};
    EXPECT_TRUE(ensureBackup(file, display));
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, kQuestion);
    EXPECT_EQ(display.messages[0].title, kAppTitle);
    EXPECT_EQ(readFileBytes(backup), "current");
    EXPECT_EQ(readFileBytes(file), "current");
}

TEST_F(BackupTest, NoMakesNoBackup) {
    display.yesNoAnswers = {false};
    EXPECT_FALSE(ensureBackup(file, display));
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, kQuestion);
    EXPECT_FALSE(fs::exists(backup));
}

// Removing the source makes the copy fail. The first message is the question and the second is the
// error.
TEST_F(BackupTest, AFailedCopyIsReportedAndLeavesNoBackup) {
    fs::remove(file);
    display.yesNoAnswers = {true};
    EXPECT_FALSE(ensureBackup(file, display));
    ASSERT_EQ(display.messages.size(), 2u);
    EXPECT_NE(display.messages[1].text.find("Cannot back up " + file.string()), std::string::npos)
        << display.messages[1].text;
    EXPECT_EQ(display.messages[1].title, kAppTitle);
    EXPECT_FALSE(fs::exists(backup));
}

// A directory at the backup's path neither counts as a backup nor is replaced.
TEST_F(BackupTest, AFolderInTheBackupsPlaceIsNoBackupAndStays) {
    fs::create_directory(backup);
    display.yesNoAnswers = {true};
    EXPECT_FALSE(ensureBackup(file, display));
    ASSERT_EQ(display.messages.size(), 2u);
    EXPECT_TRUE(fs::is_directory(backup));
}

// Meant for a child process: from here on no file may grow beyond 16 KiB.
void limitFileSize() {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process. The 16 KiB limit is far below the 256 KiB file.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(BackupTest, ACopyThatBreaksOffHalfWayLeavesNoPartialBackup) {
    builder::writeFile(file.string(), std::string(256 * 1024, 'x'));
    display.yesNoAnswers = {true};
    // EXPECT_EXIT runs the block in a child process, so the file size limit never applies to the
    // test process. The child exits 0 only if all three conditions hold.
    EXPECT_EXIT(
        {
            limitFileSize();
            bool made = ensureBackup(file, display);
            std::exit(!made && !fs::exists(backup) && display.messages.size() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Restoring asks nothing and leaves the backup in place.
TEST_F(BackupTest, RestoreCopiesTheBackupOverTheFile) {
    builder::writeFile(backup.string(), "older");
    EXPECT_TRUE(restoreBackup(file, display));
    EXPECT_EQ(readFileBytes(file), "older");
    EXPECT_EQ(readFileBytes(backup), "older");
    EXPECT_TRUE(display.messages.empty());
}

TEST_F(BackupTest, RestoreWithoutABackupLeavesTheFileAlone) {
    EXPECT_FALSE(restoreBackup(file, display));
    EXPECT_EQ(readFileBytes(file), "current");
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_NE(display.messages[0].text.find("Cannot restore " + file.string() + " from " +
                                            backup.string()),
              std::string::npos)
        << display.messages[0].text;
}

}  // namespace

}  // namespace pak
