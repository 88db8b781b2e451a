/*
 * Tests the low-level readers over a PakReader opened on a temporary file of given bytes. They
 * read a big-endian signed 32-bit value, strings of byte pairs that keep each first byte, and
 * plain byte strings. Each test checks where the reader stands afterwards, and that counts outside
 * 0 to 32767 throw WrongRequest before any byte is read.
 */
#include "diagnostics/RawReaders.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/PakReader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

// A file of the given bytes, open for reading.
class RawFile {
  public:
    explicit RawFile(const std::string& bytes) {
        builder::writeFile(dir_.file("raw.bin"), bytes);
        reader_.emplace(dir_.path() / "raw.bin");
    }
    PakReader& reader() { return *reader_; }

  private:
    // Declared before reader_, so the reader is destroyed before the folder holding its file.
    TempDir dir_;
    std::optional<PakReader> reader_;
};

TEST(ReadLongBE, ReadsTheFirstByteAsTheMostSignificant) {
    // The bytes 00 00 01 02 give 0x0102 = 258. The minimum is written -2147483647 - 1 because
    // 2147483648 alone is no int literal.
    const std::pair<std::string, int32_t> cases[] = {
        {std::string("\x00\x00\x01\x02", 4), 258},
        {std::string("\xFF\xFF\xFF\xFF", 4), -1},
        {std::string("\x80\x00\x00\x00", 4), -2147483647 - 1},
        {std::string("\x00\x00\x00\x0A", 4), 10},
        {std::string("\x7F\xFF\xFF\xFE", 4), 2147483646},
    };
    for (const auto& [bytes, expected] : cases) {
        RawFile file(bytes);
        EXPECT_EQ(readLongBE(file.reader()), expected) << expected;
        EXPECT_EQ(file.reader().position(), 4);
    }
}

TEST(ReadCharPairs, KeepsTheFirstByteOfEachUnit) {
    RawFile file(std::string("S\0h\0i\0p\0!", 9));
    EXPECT_EQ(readCharPairs(file.reader(), 0), "");
    EXPECT_EQ(file.reader().position(), 0);
    EXPECT_EQ(readCharPairs(file.reader(), 4), "Ship");
    EXPECT_EQ(file.reader().position(), 8);
}

TEST(ReadChars, ReadsBytesUnchangedAndSkipsOneMoreOnRequest) {
    RawFile file(std::string("ab\xE9\0cdef", 8));
    EXPECT_EQ(readChars(file.reader(), 3, 0), "ab\xE9");
    EXPECT_EQ(file.reader().position(), 3);
    // Any nonzero last argument, -1 here and 1 below, skips one byte after the chars, so the
    // reader stands at 3 + 2 + 1 = 6.
    EXPECT_EQ(readChars(file.reader(), 2, -1), std::string("\0c", 2));
    EXPECT_EQ(file.reader().position(), 6);
    EXPECT_EQ(readChars(file.reader(), 0, 1), "");
    EXPECT_EQ(file.reader().position(), 7);
}

TEST(RawReaders, ACountOutsideTheLimitReadsNothing) {
    RawFile file("abcd");
    for (int32_t n : {-1, 32768, 65537}) {
        EXPECT_PAK_ERROR(readChars(file.reader(), n, 0), ErrorKind::WrongRequest) << n;
        EXPECT_PAK_ERROR(readCharPairs(file.reader(), n), ErrorKind::WrongRequest) << n;
    }
    // No refused call moved the reader.
    EXPECT_EQ(file.reader().position(), 0);
    try {
        readCharPairs(file.reader(), -3);
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::WrongRequest);
        std::string message = error.what();
        EXPECT_NE(message.find("raw.bin"), std::string::npos) << message;
        EXPECT_NE(message.find("-3"), std::string::npos) << message;
        EXPECT_NE(message.find("0 to 32767"), std::string::npos) << message;
    }
}

TEST(RawReaders, TheLargestCountIsAccepted) {
    // 32767 pairs are 65534 bytes, exactly the file, so the read stops at its end without going
    // past it.
    RawFile file(std::string(2 * 32767, 'x'));
    EXPECT_EQ(readCharPairs(file.reader(), 32767), std::string(32767, 'x'));
    EXPECT_FALSE(file.reader().readPastEnd());
}

}  // namespace

}  // namespace pak
