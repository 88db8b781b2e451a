/*
 * Checks the low-level pieces a package is read with: the encoding of object-list entry counts,
 * the object name cut from the model name field, PakReader's little-endian reads and position,
 * zero reads past the end, strict mode, shrinking files and bytes held in memory, the 16-bit
 * narrowing, and the fixed record readers. PakReaderTest writes each package to test.pak in a
 * temporary folder before opening a reader on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/Narrow.h"

namespace pak {

namespace {

// Every count an object list can hold is stored in a form the reader decodes back to it; the
// stored form of a small count is the count itself, of a larger one the count times 256.
TEST(EntryCount, StoredCountsDecodeToTheCount) {
    // Counts below 256 are stored as they are and larger ones shifted up a byte: 300 × 256 =
    // 76800. The largest, 2^23 − 1, stores as 0x7FFFFF00, the biggest multiple of 256 an int32
    // holds, so 2^23 would overflow and is refused below.
    const std::pair<int64_t, int32_t> counts[] = {{0, 0},
                                                  {1, 1},
                                                  {255, 255},
                                                  {256, 65536},
                                                  {300, 76800},
                                                  {4096, 1048576},
                                                  {65535, 16776960},
                                                  {1 << 20, 1 << 28},
                                                  {(1 << 23) - 1, 0x7FFFFF00}};
    for (auto [count, stored] : counts) {
        EXPECT_EQ(encodeEntryCount(count), stored) << count;
        EXPECT_EQ(decodeEntryCount(stored), count) << count;
    }
    // -1 and 2^23 lie just outside the range of counts.
    for (int64_t none : {int64_t{-1}, int64_t{1} << 23}) {
        EXPECT_PAK_ERROR(encodeEntryCount(none), ErrorKind::FormatLimit) << none;
    }
    EXPECT_PAK_ERROR(decodeEntryCount(-1), ErrorKind::FormatLimit);  // "FFFFFFFF" read as hex
}

TEST(ObjName, IsTheModelNameCutAtNulWithOneLeadingBlankRemoved) {
    // Only one leading blank goes, trailing blanks stay, anything after the first NUL is dropped,
    // and a field of NULs alone gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(" Tugger\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32), "Tugger"},
        {std::string("  Two\0", 6), " Two"},
        {std::string(32, 'A').replace(29, 3, "   "), std::string(29, 'A') + "   "},
        {std::string(32, '\0'), ""},
        {std::string("Ship\0junk", 9), "Ship"},
    };
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(objNameFromModelName(field), expected);
    }
}

class PakReaderTest : public ::testing::Test {
  protected:
    std::string writePackage(const std::string& bytes) {
        std::string path = dir.file("test.pak");
        builder::writeFile(path, bytes);
        return path;
    }
    TempDir dir;
};

TEST_F(PakReaderTest, ReadsLittleEndianFieldsAndKeepsThePosition) {
    ByteWriter bytes;
    // int32 4 + int16 2 + byte 1 + float 4 bytes put the reader at 11 before the text; the text is
    // padded with NULs to 4, for 15 in all.
    bytes.int32(-2).int16(-3).byte(200).float32(1.5f).text("AB", 4);
    PakReader reader(writePackage(bytes.bytes()));
    EXPECT_EQ(reader.length(), 15);
    EXPECT_EQ(reader.readInt32(), -2);
    EXPECT_EQ(reader.readInt16(), -3);
    EXPECT_EQ(reader.readByte(), 200);
    EXPECT_EQ(reader.readFloat(), 1.5f);
    EXPECT_EQ(reader.position(), 11);
    EXPECT_EQ(reader.readChars(4), std::string("AB\0\0", 4));
    // Moving back to 4 rereads the int16, so the position can be set back to anything already
    // read.
    reader.setPosition(4);
    EXPECT_EQ(reader.readInt16(), -3);
    EXPECT_FALSE(reader.readPastEnd());
}

TEST_F(PakReaderTest, ReadsZerosPastTheEndAndRemembersIt) {
    ByteWriter bytes;
    bytes.int16(0x0102);
    PakReader reader(writePackage(bytes.bytes()));
    // Only two bytes remain, so the upper two bytes of the little-endian int32 read as zero and
    // the value is 0x0102.
    EXPECT_EQ(reader.readInt32(), 0x0102);
    EXPECT_TRUE(reader.readPastEnd());
    // A position far past the end is allowed and reads 0.
    reader.setPosition(1000);
    EXPECT_EQ(reader.readInt32(), 0);
}

TEST_F(PakReaderTest, StrictModeRefusesAReadPastTheEnd) {
    PakReader reader(writePackage(std::string(6, '\x01')));
    reader.setStrict(true);
    EXPECT_EQ(reader.readInt32(), 0x01010101);
    // Six bytes hold the first int32; the second needs bytes 4 to 7 and only two are left.
    EXPECT_PAK_ERROR(reader.readInt32(), ErrorKind::DamagedPackage);
}

TEST_F(PakReaderTest, AFileThatShrinksWhileReadIsAnErrorInStrictModeAndZerosOtherwise) {
    for (bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict" : "lenient");
        const std::string path = writePackage(std::string(200000, '\x01'));
        PakReader reader(path);
        reader.setStrict(strict);
        EXPECT_EQ(reader.readInt32(), 0x01010101);
        // After the first read the file is cut to 100 bytes, so offset 150000 is inside the length
        // known at opening but no longer in the file.
        std::filesystem::resize_file(path, 100);
        reader.setPosition(150000);
        if (strict) {
            try {
                reader.readInt32();
                ADD_FAILURE() << "no error";
            } catch (const PakError& error) {
                EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
                EXPECT_EQ(std::string(error.what()),
                          path +
                              ": the package shrank while it was read: 4 bytes at offset "
                              "150000 are gone (it had 200000 bytes when opened)");
            }
        } else {
            EXPECT_EQ(reader.readInt32(), 0);
        }
    }
}

TEST_F(PakReaderTest, APositionBeforeTheStartIsAnError) {
    PakReader reader(writePackage("abcd"));
    // The reader stays usable after the refused position.
    EXPECT_PAK_ERROR(reader.setPosition(-1), ErrorKind::DamagedPackage);
    reader.setPosition(0);
    EXPECT_EQ(reader.readChars(4), "abcd");
}

TEST_F(PakReaderTest, AMissingFileOrAFolderCannotBeOpened) {
    EXPECT_PAK_ERROR(PakReader(dir.file("missing.pak")), ErrorKind::File);
    // A folder is refused in the same way as a missing file.
    EXPECT_PAK_ERROR(PakReader(dir.path()), ErrorKind::File);
}

TEST_F(PakReaderTest, ReadsAcrossItsBufferBoundary) {
    ByteWriter bytes;
    for (int32_t i = 0; i < 40000; ++i) {
        bytes.int32(i);
    }
    PakReader reader(writePackage(bytes.bytes()));
    // At 65534 the int16 takes the two bytes just before 65536 and the int32 the four after it,
    // where 16384 is stored; the jumps to the last value and back to offset 4 must still find the
    // right values.
    reader.setPosition(4 * 16383 + 2);
    reader.readInt16();
    EXPECT_EQ(reader.readInt32(), 16384);
    reader.setPosition(4 * 39999);
    EXPECT_EQ(reader.readInt32(), 39999);
    reader.setPosition(4);
    EXPECT_EQ(reader.readInt32(), 1);
}

// Bytes in memory read with the same buffering and end-of-package rules as a file; their path
// only names them (no file of it need exist), in the reader and in its messages.
TEST_F(PakReaderTest, BytesInMemoryReadAsAFileWould) {
    ByteWriter bytes;
    for (int32_t i = 0; i < 40000; ++i) {
        bytes.int32(i);
    }
    const std::string held = bytes.bytes();
    // The second argument gives the bytes; no file is written, as the one-argument reader of the
    // same path below shows.
    PakReader reader(dir.file("held.pak"), held);
    EXPECT_EQ(reader.path(), dir.file("held.pak"));
    EXPECT_EQ(reader.length(), 160000);
    reader.setPosition(4 * 16383 + 2);
    reader.readInt16();
    EXPECT_EQ(reader.readInt32(), 16384);
    reader.setPosition(4 * 39999);
    EXPECT_EQ(reader.readInt32(), 39999);
    EXPECT_FALSE(reader.readPastEnd());
    // Offset 160000 is the length itself, so this read is past the end and returns 0 in lenient
    // mode.
    EXPECT_EQ(reader.readInt32(), 0);
    EXPECT_TRUE(reader.readPastEnd());
    reader.setStrict(true);
    try {
        reader.readInt32();
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
        EXPECT_EQ(error.file(), dir.file("held.pak"));
    }
    EXPECT_PAK_ERROR(PakReader{dir.file("held.pak")}, ErrorKind::File);
}

TEST(NarrowTo16, KeepsTheRangeAndNamesTheValueOutsideIt) {
    EXPECT_EQ(narrowTo16(32767, "x"), 32767);
    EXPECT_EQ(narrowTo16(-32768, "x"), -32768);
    EXPECT_PAK_ERROR(narrowTo16(32768, "x"), ErrorKind::FormatLimit);
    try {
        // The name given is put before the value in the message.
        narrowTo16(40000, "startOfObjList");
        FAIL();
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FormatLimit);
        EXPECT_STREQ(error.what(), "startOfObjList 40000 does not fit in 16 bits (-32768..32767)");
    }
}

TEST(RecordLayouts, ReadTheirFieldsAtTheirOffsets) {
    TempDir dir;
    ByteWriter bytes;
    // A vertex record takes 44 bytes: x, y, z, 20 bytes, u, v and a last int32; 99 marks fields
    // this test does not check.
    bytes.int32(1).int32(2).int32(3).zeros(20).int32(4).int32(5).int32(99);  // vertex
    // A normal record takes 16 bytes.
    bytes.int32(6).int32(7).int32(8).int32(99);                              // normal
    // A polygon record takes 32 bytes: a first int32, the texture reference 28, three vertex
    // references 44, 88, 0 and three normal references 16, 32, 48.
    bytes.int32(99).int32(28).int32(44).int32(88).int32(0).int32(16).int32(32).int32(48);
    // A texture entry takes 28 bytes: a 12-byte name, four bytes, a float, two int16 and an int32.
    bytes.text("TEX", 12).byte(1).byte(2).byte(3).byte(4).float32(0.5f).int16(-1).int16(2).int32(
        -7);
    builder::writeFile(dir.file("r.pak"), bytes.bytes());
    PakReader reader(dir.file("r.pak"));

    VertexRecord vertex = readVertexRecord(reader);
    EXPECT_EQ(vertex.x, 1);
    EXPECT_EQ(vertex.y, 2);
    EXPECT_EQ(vertex.z, 3);
    EXPECT_EQ(vertex.u, 4);
    EXPECT_EQ(vertex.v, 5);
    NormalRecord normal = readNormalRecord(reader);
    EXPECT_EQ(normal.nx, 6);
    EXPECT_EQ(normal.nz, 8);
    PolygonRecord polygon = readPolygonRecord(reader);
    EXPECT_EQ(polygon.textureRef, 28);
    EXPECT_EQ(polygon.vertexRefs[2], 0);
    EXPECT_EQ(polygon.normalRefs[0], 16);
    EXPECT_EQ(polygon.normalRefs[2], 48);
    ObjectTextureEntry texture = readObjectTextureEntry(reader);
    EXPECT_EQ(cutAtNul(texture.nameField), "TEX");
    EXPECT_EQ(texture.b4, 4);
    EXPECT_EQ(texture.f, 0.5f);
    EXPECT_EQ(texture.s1, -1);
    EXPECT_EQ(texture.l, -7);
    // 44 + 16 + 32 + 28 = 120 shows that each reader consumes exactly its record.
    EXPECT_EQ(reader.position(), 44 + 16 + 32 + 28);
}

}  // namespace

}  // namespace pak
