#include "util/OutputFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Cancellation.h"
#include "util/Errors.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Every name in `folder`, dot files included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    OutputFile file(dir.path() / "t.pcx", OutputFile::Mode::CreateNew);
    file.write("new");
    EXPECT_FALSE(file.close());
    EXPECT_EQ(readFileBytes(dir.path() / "t.pcx"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(OutputFile, NamesTheFileWhenItCannotBeCreated) {
    TempDir dir;
    try {
        OutputFile file(dir.path() / "missing" / "x.obj", OutputFile::Mode::Replace);
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::File);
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

TEST(OutputFile, TheFinalNameKeepsItsOldFileUntilTheNewOneIsWhole) {
    TempDir dir;
    builder::writeFile(dir.file("a.obj"), "old");
    {
        OutputFile file(dir.path() / "a.obj", OutputFile::Mode::Replace);
        file.write(std::string(600000, 'x'));  // past the buffer: bytes reach the disk
        EXPECT_EQ(readFileBytes(dir.path() / "a.obj"), "old");
        // Not closed: a failed or cancelled run.
    }
    EXPECT_EQ(readFileBytes(dir.path() / "a.obj"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.obj"});
}

TEST(OutputFile, ALinkAtTheFinalNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    builder::writeFile(dir.file("outside.txt"), "outside");
    const struct {
        const char* name;
        fs::path target;
    } links[] = {{"to-file.obj", dir.path() / "outside.txt"},
                 {"dangling.obj", dir.path() / "created-outside.txt"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        fs::create_symlink(link.target, dir.path() / "out" / link.name);
        OutputFile file(dir.path() / "out" / link.name, OutputFile::Mode::Replace);
        file.writeLine("inside");
        EXPECT_TRUE(file.close());
        EXPECT_FALSE(fs::is_symlink(dir.path() / "out" / link.name));
        EXPECT_EQ(readFileBytes(dir.path() / "out" / link.name), "inside\r\n");
    }
    EXPECT_EQ(readFileBytes(dir.path() / "outside.txt"), "outside");
    EXPECT_FALSE(fs::exists(dir.path() / "created-outside.txt"));
}

TEST(OutputFile, ACancelledWriteLeavesNoFile) {
    TempDir dir;
    OutputFile file(dir.path() / "big.obj", OutputFile::Mode::Replace);
    requestCancellation(2);
    EXPECT_PAK_ERROR(file.write(std::string(600000, 'x')), ErrorKind::Cancelled);
    requestCancellation(0);
    file.discard();
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// Full buffers are written out while the next fills: a write that fails there still fails the
// file, with the file named and nothing left behind. A file size limit makes the writes fail.
TEST(OutputFile, AWriteThatFailsMidFileNamesTheFileAndLeavesNothing) {
    TempDir dir;
    const fs::path path = dir.path() / "big.obj";
    std::string error;
    try {
        FileSizeLimit limit(1 << 20);
        OutputFile file(path, OutputFile::Mode::Replace);
        for (int piece = 0; piece < 64; ++piece) {
            file.write(std::string(64 * 1024, 'x'));
        }
        file.close();
    } catch (const PakError& failure) {
        EXPECT_EQ(failure.kind(), ErrorKind::File);
        error = failure.what();
    }
    EXPECT_EQ(error, "Cannot write " + path.string() + ": File too large");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// The bytes of a pattern that no two pieces of it share at the same place.
std::string pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    }
    return bytes;
}

// Bytes set aside come in after what is written. While they are set aside they show only under a
// hidden temporary name, gone once it is discarded: nothing but the file itself is left.
TEST(OutputFile, BytesSetAsideComeInAfterWhatIsWrittenAndLeaveNothingElse) {
    // Small pieces that stay buffered, and a piece larger than the buffer.
    const std::string aside = pattern(1000, 'a') + pattern(700000, 'b') + pattern(3, 'c');
    TempDir dir;
    const fs::path path = dir.path() / "model.glb";
    std::unique_ptr<OutputFile> spool = OutputFile::setAsideFor(path);
    spool->write(aside.substr(0, 1000));
    spool->write(aside.substr(1000, 700000));
    spool->write(aside.substr(701000));
    EXPECT_EQ(spool->size(), aside.size());
    const std::vector<std::string> whileWritten = namesIn(dir.path());
    ASSERT_EQ(whileWritten.size(), 1u);
    EXPECT_EQ(whileWritten[0].rfind(".model.glb.", 0), 0u) << whileWritten[0];

    OutputFile file(path, OutputFile::Mode::Replace);
    file.write("head");
    file.writeFrom(*spool);
    file.write("tail");
    ASSERT_TRUE(file.close());
    EXPECT_FALSE(spool->close());  // it never takes a name
    spool.reset();
    EXPECT_EQ(readFileBytes(path), "head" + aside + "tail");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"model.glb"});
}

// A size limit makes the writes fail: while the bytes are set aside, and while they are copied
// into the file. Either names the file and leaves nothing.
TEST(OutputFile, BytesThatCannotBeSetAsideOrCopiedNameTheFileAndLeaveNothing) {
    TempDir dir;
    const fs::path path = dir.path() / "model.glb";
    {
        std::vector<std::string> errors;
        for (size_t asideBytes : {size_t{2} << 20, size_t{900} << 10}) {
            try {
                FileSizeLimit limit(1 << 20);
                std::unique_ptr<OutputFile> spool = OutputFile::setAsideFor(path);
                for (size_t written = 0; written < asideBytes; written += 64 * 1024) {
                    spool->write(std::string(64 * 1024, 'x'));
                }
                OutputFile file(path, OutputFile::Mode::Replace);
                file.write(std::string(200 * 1024, 'h'));
                file.writeFrom(*spool);
                file.close();
                errors.push_back("none");
            } catch (const PakError& failure) {
                EXPECT_EQ(failure.kind(), ErrorKind::File);
                errors.push_back(failure.what());
            }
        }
        const std::string expected = "Cannot write " + path.string() + ": File too large";
        EXPECT_EQ(errors, (std::vector<std::string>{expected, expected}));
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
}

}  // namespace

}  // namespace pak
