#include "util/OutputFile.h"

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace {

TEST(OutputFile, WritesLinesWithCrLfAndReplacesAnOldFile) {
    TempDir dir;
    builder::writeFile(dir.file("a.txt"), "old content that is longer");
    OutputFile file(dir.path() / "a.txt", OutputFile::Mode::Replace);
    file.writeLine("one");
    file.writeLine("");
    file.write(std::string(300000, 'x'));
    file.close();
    std::string bytes = readFileBytes(dir.path() / "a.txt");
    EXPECT_EQ(bytes.substr(0, 7), "one\r\n\r\n");
    EXPECT_EQ(bytes.size(), 7u + 300000u);
}

TEST(OutputFile, CreateNewNeverTouchesAnExistingFile) {
    TempDir dir;
    builder::writeFile(dir.file("t.pcx"), "keep");
    EXPECT_THROW(OutputFile(dir.path() / "t.pcx", OutputFile::Mode::CreateNew), FileError);
    EXPECT_EQ(readFileBytes(dir.path() / "t.pcx"), "keep");
}

TEST(OutputFile, NamesTheFileWhenItCannotBeCreated) {
    TempDir dir;
    try {
        OutputFile file(dir.path() / "missing" / "x.obj", OutputFile::Mode::Replace);
        FAIL();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing/x.obj: No such file or directory"),
                  std::string::npos)
            << error.what();
    }
}

TEST(OutputFile, DiscardRemovesAPartlyWrittenFile) {
    TempDir dir;
    OutputFile file(dir.path() / "part.pcx", OutputFile::Mode::CreateNew);
    file.write("abc");
    file.discard();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "part.pcx"));
}

}  // namespace
