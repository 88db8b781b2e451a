/*
 * Tests getTextures, which walks a package's texture list, writes each texture as a PCX file into
 * a model folder and writes one material block per texture into a material library. Each test lays
 * a texture list behind 40 filler bytes with textureList, writes it as textures.pak and runs the
 * extraction through the fixture, which closes the library whether or not the run throws. The
 * checks cover the bytes of each written file against expectedPcx, which textures are passed over,
 * how names from the package become file names, the lines and progress left on a RecordingDisplay,
 * and which error kind stops a run and what files it leaves.
 */
#include "export/classic/TextureExtraction.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "model/PakInfo.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/OutputFile.h"

namespace pak {

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Where the texture count sits; the fixture stores it in header.textureListOffset, and the 40 'x'
// bytes before it are never read.
constexpr int32_t kListOffset = 40;

// One texture entry as textureList lays it: the name field, two 16-bit fields of -1 and -2, width,
// height, the image size, the image data and the palette, so each entry takes 28 bytes before its
// data.
struct RawTexture {
    std::string nameField;  // laid as 12 bytes
    int32_t width;
    int32_t height;
    std::string imageData;
    std::string palette;
    // When set, it is written as the image size in place of imageData's length, so a size that
    // disagrees with the bytes that follow can be laid.
    std::optional<int32_t> imageSizeOverride = std::nullopt;
};

// 768 bytes that differ per seed, so a palette taken from the wrong texture fails the byte
// comparison; seed 1 gives 1, 8, 15 and so on.
std::string palette(int seed) {
    std::string bytes;
    for (int i = 0; i < 768; ++i) {
        bytes.push_back(static_cast<char>((i * 7 + seed) & 0xFF));
    }
    return bytes;
}

// 40 bytes that nothing reads, then the texture list laid field by field.
std::string textureList(const std::vector<RawTexture>& textures,
                        std::optional<int32_t> count = std::nullopt) {
    ByteWriter out;
    out.raw(std::string(kListOffset, 'x'));
    // An explicit count replaces the number of entries, so a list can claim more textures than it
    // holds, or a negative count.
    out.int32(count.value_or(static_cast<int32_t>(textures.size())));
    for (const RawTexture& t : textures) {
        // text() pads the name to 12 bytes, so "ABC.PCX" comes back with five trailing NULs in the
        // status lines below.
        out.text(t.nameField, 12).int16(-1).int16(-2).int32(t.width).int32(t.height);
        out.int32(t.imageSizeOverride.value_or(static_cast<int32_t>(t.imageData.size())));
        out.raw(t.imageData).raw(t.palette);
    }
    return out.bytes();
}

// A PCX file as the published format lays it out, field by field.
std::string expectedPcx(int16_t width, int16_t height, const std::string& imageData,
                        const std::string& palette) {
    ByteWriter out;
    // The header totals 128 bytes: 4 single bytes, 8 of coordinates, 4 of DPI, the 48-byte
    // colormap, 2, 2 bytes per line, 6 and the 54-byte filler; a file is 128 + image data + 768
    // bytes.
    out.byte(0x0A).byte(5).byte(1).byte(8);       // Manufacturer .. BitsPerPixel
    out.int16(0).int16(0);                        // Xmin, Ymin
    // A width of 33 gives Xmax 32; widths of 0 or below give Xmax of -1 or below, as the NEG.PCX
    // texture checks.
    out.int16(static_cast<int16_t>(width - 1));   // Xmax
    out.int16(static_cast<int16_t>(height - 1));  // Ymax
    out.int16(320).int16(320);                    // HDpi, VDpi
    out.zeros(48);                                // Colormap
    out.byte(0).byte(1);                          // Reserved, NPlanes
    out.int16(width);                             // BytesPerLine
    out.int16(0).int16(0).int16(0);               // PaletteInfo, screen size
    out.zeros(54);                                // Filler
    // The image data is appended unchanged and the palette follows it directly, with no 0x0C byte
    // between them.
    return out.bytes() + imageData + palette;
}

// The block written for texture number textureNo, with CRLF line ends; name is the name from the
// package and file the name on disk, which differ once a name is made safe.
std::string materialBlock(int textureNo, const std::string& name, const std::string& file) {
    return "# texture no: " + std::to_string(textureNo) + "\r\nnewmtl " + name +
           "\r\n    Ka 1 1 1\r\n    Kd 1 1 1\r\n    Ks 1 1 1\r\n    illum 1\r\n    Ns 8\r\n"
           "    map_Kd " +
           file + "\r\n";
}

// The names of the entries of `folder` and all folders below it, relative to `folder`.
std::set<std::string> filesBelow(const fs::path& folder) {
    std::set<std::string> names;
    // A symlink is listed as itself, so LINK.PCX shows although its target was never made; folders
    // are listed too, such as "ships".
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

// Each test gets a fresh temporary folder holding ships/Tugger, the model folder getTextures
// writes into.
class TextureExtraction : public ::testing::Test {
  protected:
    TextureExtraction() : modelFolder(dir.path() / "ships" / "Tugger") {
        fs::create_directories(modelFolder);
    }

    // listOffset lets a test point the header at a bad place in the package.
    TextureCounts extract(const std::string& bytes, int32_t listOffset = kListOffset) {
        open(bytes, listOffset);
        return run();
    }
    void open(const std::string& bytes, int32_t listOffset = kListOffset) {
        // Each call replaces the package file and the reader; only textureListOffset of the header
        // is set.
        std::string path = dir.file("textures.pak");
        builder::writeFile(path, bytes);
        pak = std::make_unique<PakReader>(path);
        pak->setStrict(true);
        header.textureListOffset = listOffset;
    }
    // The library is closed before the result returns and before any error is rethrown, so a test
    // can read it after either outcome.
    TextureCounts run() {
        OutputFile mtl(mtlPath(), OutputFile::Mode::Replace);
        try {
            TextureCounts counts = getTextures(*pak, header, modelFolder, mtl, display);
            mtl.close();
            return counts;
        } catch (...) {
            mtl.close();
            throw;
        }
    }
    fs::path mtlPath() const { return modelFolder / "Tugger_lod0.mtl"; }

    // Declared before modelFolder, so it is built first and dir.path() is valid in the
    // constructor's initializer.
    TempDir dir;
    fs::path modelFolder;
    PakHeader header;
    RecordingDisplay display;
    // Kept in the fixture so tests can check the reader's position after a run.
    std::unique_ptr<PakReader> pak;
};

TEST_F(TextureExtraction, WritesTheMaterialLibraryAndEachNewTextureByteForByte) {
    // Copied into the PCX unchanged: the extraction does not decode it, so it need not fill 33 x 2
    // pixels.
    const std::string abcData = "\xC2\x01\x05\x06\x0C";
    // A name already NUL-padded to 12 bytes, one using all 12 with no NUL, one whose first byte is
    // NUL (an empty name, passed over), a second ABC.PCX (passed over once the first is written),
    // OLD.PCX whose file exists beforehand, and sizes of zero, one and negative, written without
    // any pixel checks.
    const std::vector<RawTexture> textures = {
        {std::string("ABC.PCX\0\0\0\0\0", 12), 33, 2, abcData, palette(1)},
        {"TWELVECHARSX", 0, 1, "", palette(2)},
        {std::string("\0JUNK.PCX\0\0\0", 12), 4, 4, "abc", palette(3)},
        {"ABC.PCX", 8, 8, "zz", palette(4)},
        {"OLD.PCX", 2, 2, "old", palette(5)},
        {"ONE.PCX", 1, 1, "\x07", palette(6)},
        {"NEG.PCX", -5, -32767, "", palette(7)},
    };
    // Present before the run, so OLD.PCX is passed over and keeps these bytes.
    builder::writeFile((modelFolder / "OLD.PCX").string(), "keep me");
    const std::string bytes = textureList(textures);

    TextureCounts counts = extract(bytes);

    // Written: ABC, TWELVECHARSX, ONE and NEG; passed over: the empty name, the second ABC.PCX and
    // OLD.PCX.
    EXPECT_EQ(counts.written, 4);
    EXPECT_EQ(counts.passedOver, 3);
    EXPECT_EQ(readFileBytes(modelFolder / "ABC.PCX"), expectedPcx(33, 2, abcData, palette(1)));
    // 128 header bytes + 768 palette bytes = 896, plus the 5 bytes of image data.
    EXPECT_EQ(readFileBytes(modelFolder / "ABC.PCX").size(), 896u + abcData.size());
    EXPECT_EQ(readFileBytes(modelFolder / "TWELVECHARSX"), expectedPcx(0, 1, "", palette(2)));
    EXPECT_EQ(readFileBytes(modelFolder / "TWELVECHARSX").size(), 896u);
    EXPECT_EQ(readFileBytes(modelFolder / "ONE.PCX"), expectedPcx(1, 1, "\x07", palette(6)));
    EXPECT_EQ(readFileBytes(modelFolder / "NEG.PCX"), expectedPcx(-5, -32767, "", palette(7)));
    EXPECT_EQ(readFileBytes(modelFolder / "OLD.PCX"), "keep me");
    // No file is made for the empty name and no second copy for the duplicate.
    EXPECT_EQ(filesBelow(modelFolder),
              (std::set<std::string>{"ABC.PCX", "TWELVECHARSX", "OLD.PCX", "ONE.PCX", "NEG.PCX",
                                     "Tugger_lod0.mtl"}));

    const std::string mtl = readFileBytes(mtlPath());
    const std::string firstBlock =
        "# texture no: 1\r\nnewmtl ABC.PCX\r\n    Ka 1 1 1\r\n    Kd 1 1 1\r\n"
        "    Ks 1 1 1\r\n    illum 1\r\n    Ns 8\r\n    map_Kd ABC.PCX\r\n";
    EXPECT_EQ(mtl.substr(0, firstBlock.size()), firstBlock);
    // Every texture gets a numbered block, passed over or not; the empty name leaves newmtl and
    // map_Kd without a value.
    EXPECT_EQ(mtl,
              materialBlock(1, "ABC.PCX", "ABC.PCX") +
                  materialBlock(2, "TWELVECHARSX", "TWELVECHARSX") + materialBlock(3, "", "") +
                  materialBlock(4, "ABC.PCX", "ABC.PCX") + materialBlock(5, "OLD.PCX", "OLD.PCX") +
                  materialBlock(6, "ONE.PCX", "ONE.PCX") + materialBlock(7, "NEG.PCX", "NEG.PCX"));

    // The list offset, then the count read there.
    EXPECT_EQ(display.paneLines(Pane::Details), (Lines{"40", "  noOfTextures 7"}));
    // Checking shows the whole 12-byte field with its NULs; Extracting shows the name cut at the
    // first NUL and comes only for textures that get written.
    const Lines statuses = {
        "Checking " + textures[0].nameField,
        "Extracting ABC.PCX",
        "Checking TWELVECHARSX",
        "Extracting TWELVECHARSX",
        "Checking " + textures[2].nameField,
        "Checking ABC.PCX" + std::string(5, '\0'),
        "Checking OLD.PCX" + std::string(5, '\0'),
        "Checking ONE.PCX" + std::string(5, '\0'),
        "Extracting ONE.PCX",
        "Checking NEG.PCX" + std::string(5, '\0'),
        "Extracting NEG.PCX",
    };
    EXPECT_EQ(display.statusHistory, statuses);
    // Bar2 advances once per texture, written or passed over.
    EXPECT_EQ(display.bar(ProgressBar::Bar2).value, 7);
    // The reader has moved past every entry, skipped ones included, to the end of the package.
    EXPECT_EQ(pak->position(), static_cast<int64_t>(bytes.size()));
}

TEST_F(TextureExtraction, NoTexturesGiveTheTwoDetailLinesAndAnEmptyLibrary) {
    // A count of zero or below reads no entries.
    for (int32_t count : {0, -3}) {
        // Reset so each pass checks only its own lines.
        display = RecordingDisplay();
        TextureCounts counts = extract(textureList({}, count));
        EXPECT_EQ(display.paneLines(Pane::Details),
                  (Lines{"40", "  noOfTextures " + std::to_string(count)}));
        // The library is replaced on each run, so it ends empty.
        EXPECT_EQ(readFileBytes(mtlPath()), "");
        EXPECT_EQ(counts.written + counts.passedOver, 0);
        EXPECT_EQ(filesBelow(modelFolder), std::set<std::string>{"Tugger_lod0.mtl"});
        EXPECT_EQ(display.bar(ProgressBar::Bar2).value, 0);
    }
}

TEST_F(TextureExtraction, ANameFromThePackageWritesNothingOutsideTheModelFolder) {
    const fs::path outsideTarget = dir.path() / "outside.pcx";
    // A dangling link named like a texture: were the extraction to follow it, outsideTarget would
    // appear outside the model folder.
    fs::create_symlink(outsideTarget, modelFolder / "LINK.PCX");
    // The absolute name below must leave /tmp/x.pcx as it was, so its existence and time are noted
    // first.
    const bool tmpFileExisted = fs::exists("/tmp/x.pcx");
    const auto tmpFileTime =
        tmpFileExisted ? fs::last_write_time("/tmp/x.pcx") : fs::file_time_type();
    // '/', '\\' and control bytes become '_', ".." becomes "__" and "." becomes "_", so each stays
    // a plain name inside the model folder.
    const std::vector<RawTexture> textures = {
        {"../../x.pcx", 2, 2, "a", palette(1)}, {"/tmp/x.pcx", 2, 2, "b", palette(2)},
        {"..", 2, 2, "c", palette(3)},          {".", 2, 2, "d", palette(4)},
        {"a\\b\x01", 2, 2, "e", palette(5)},    {"LINK.PCX", 2, 2, "f", palette(6)},
    };

    TextureCounts counts = extract(textureList(textures));

    // Five of six: LINK.PCX counts as existing and is passed over.
    EXPECT_EQ(counts.written, 5);
    EXPECT_EQ(filesBelow(dir.path()),
              (std::set<std::string>{"ships", "ships/Tugger", "ships/Tugger/.._.._x.pcx",
                                     "ships/Tugger/_tmp_x.pcx", "ships/Tugger/__", "ships/Tugger/_",
                                     "ships/Tugger/a_b_", "ships/Tugger/LINK.PCX",
                                     "ships/Tugger/Tugger_lod0.mtl", "textures.pak"}));
    EXPECT_EQ(readFileBytes(modelFolder / "_tmp_x.pcx"), expectedPcx(2, 2, "b", palette(2)));
    EXPECT_FALSE(fs::exists(outsideTarget));
    EXPECT_EQ(fs::exists("/tmp/x.pcx"), tmpFileExisted);
    if (tmpFileExisted) {
        EXPECT_EQ(fs::last_write_time("/tmp/x.pcx"), tmpFileTime);
    }
    const std::string mtl = readFileBytes(mtlPath());
    // newmtl keeps the name from the package; only map_Kd uses the name on disk.
    EXPECT_NE(mtl.find("newmtl ../../x.pcx\r\n    Ka"), std::string::npos);
    EXPECT_NE(mtl.find("    map_Kd .._.._x.pcx\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("newmtl /tmp/x.pcx\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("    map_Kd _tmp_x.pcx\r\n"), std::string::npos);
    // Index 1 is the first texture's Extracting line, after its Checking line; it shows the raw
    // name.
    EXPECT_EQ(display.statusHistory[1], "Extracting ../../x.pcx");
}

TEST_F(TextureExtraction, StopsAtADamagedTextureAndLeavesNoPartlyWrittenFile) {
    // Laid first in each list; its file must be whole after the run stops on the second texture.
    const RawTexture good{"GOOD.PCX", 4, 4, "good", palette(1)};
    struct Case {
        const char* what;
        std::vector<RawTexture> textures;
        std::function<std::string(std::string)> damage;
        int32_t listOffset;
        ErrorKind fault;
        std::string message;
        std::string failingFile;  // must not exist afterwards
    };
    auto keep = [](std::string bytes) { return bytes; };
    // Drops the last count bytes of the package, so the last texture's palette comes up short.
    auto cutTail = [](size_t count) {
        return [=](std::string bytes) { return bytes.substr(0, bytes.size() - count); };
    };
    // Overwrites the 4-byte count at kListOffset, so the list claims count entries while holding
    // only those laid.
    auto withCount = [](int32_t count) {
        return [=](std::string bytes) {
            ByteWriter field;
            field.int32(count);
            return bytes.replace(kListOffset, 4, field.bytes());
        };
    };
    // The size field says -1 while no data bytes follow.
    RawTexture negativeSize{"NEG.PCX", 4, 4, "", palette(2), -1};
    // The first entry starts at 40 + 4 = 44 and GOOD takes 28 + 4 + 768 = 800 bytes, so the second
    // entry is at 844 and its data at 872; CUT's 4 + 768 = 772 bytes would end at 1644, one past
    // the 1643-byte cut package. With one entry the package is 844 bytes, so a count at 842 would
    // need 846.
    const Case cases[] = {
        {"width beyond 16 bits",
         {good, {"BIG.PCX", 40000, 4, "", palette(2)}},
         keep,
         kListOffset,
         ErrorKind::FormatLimit,
         "texture 2 of 2 (\"BIG.PCX\"): width 40000 lies outside -32767..32767",
         "BIG.PCX"},
        {"height of -32768",
         {good, {"LOW.PCX", 4, -32768, "", palette(2)}},
         keep,
         kListOffset,
         ErrorKind::FormatLimit,
         "texture 2 of 2 (\"LOW.PCX\"): height -32768 lies outside",
         "LOW.PCX"},
        {"negative image size",
         {good, negativeSize},
         keep,
         kListOffset,
         ErrorKind::DamagedPackage,
         "texture 2 of 2 (\"NEG.PCX\") at offset 844: image size -1 is negative",
         "NEG.PCX"},
        {"palette cut short",
         {good, {"CUT.PCX", 4, 4, "abcd", palette(2)}},
         cutTail(1),
         kListOffset,
         ErrorKind::DamagedPackage,
         "image data and palette of texture 2 of 2 (\"CUT.PCX\") at offset 844: 772 bytes at "
         "offset 872 run past the end of the package (1643 bytes)",
         "CUT.PCX"},
        {"more textures than the list holds",
         {good},
         withCount(2),
         kListOffset,
         ErrorKind::DamagedPackage,
         "texture 2 of 2: 28 bytes at offset 844 run past the end of the package (844 bytes)",
         ""},
        {"negative list offset",
         {good},
         keep,
         -4,
         ErrorKind::DamagedPackage,
         "the texture count at textureListOffset: offset -4 lies before the start",
         ""},
        {"list offset past the end",
         {good},
         keep,
         842,
         ErrorKind::DamagedPackage,
         "the texture count at textureListOffset: 4 bytes at offset 842 run past the end",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so a file left by an earlier case cannot stand in for a missing or
        // partial one.
        fs::remove_all(modelFolder);
        fs::create_directories(modelFolder);
        try {
            extract(c.damage(textureList(c.textures)), c.listOffset);
            ADD_FAILURE() << "no error";
        } catch (const PakError& error) {
            EXPECT_EQ(kindName(error.kind()), kindName(c.fault)) << error.what();
            // The message need only contain c.message, so the text around it may vary.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Only cases that name a failing file check the files left behind.
        if (!c.failingFile.empty()) {
            EXPECT_FALSE(fs::exists(modelFolder / c.failingFile));
            EXPECT_EQ(readFileBytes(modelFolder / "GOOD.PCX"),
                      expectedPcx(4, 4, "good", palette(1)));
        }
    }
}

TEST_F(TextureExtraction, ADamagedTextureWhoseFileExistsStillStopsTheRun) {
    // The file exists, so the texture would be passed over; the damage must still stop the run and
    // the file stay as it was.
    builder::writeFile((modelFolder / "CUT.PCX").string(), "keep me");
    std::string bytes = textureList({{"CUT.PCX", 4, 4, "abcd", palette(2)}});
    // Cutting one byte shortens the palette.
    EXPECT_PAK_ERROR(extract(bytes.substr(0, bytes.size() - 1)), ErrorKind::DamagedPackage);
    EXPECT_EQ(readFileBytes(modelFolder / "CUT.PCX"), "keep me");
}

TEST_F(TextureExtraction, APcxFileThatCannotBeWrittenWholeIsRemoved) {
    // SMALL.PCX needs 128 + 2 + 768 = 898 bytes and LARGE.PCX 128 + 5000 + 768 = 5896, more than
    // the 4096 given to FileSizeLimit.
    const std::string bytes =
        textureList({{"SMALL.PCX", 2, 2, "ab", palette(1)},
                     {"LARGE.PCX", 64, 64, std::string(5000, '\x11'), palette(2)}});
    open(bytes);
    try {
        FileSizeLimit limit(4096);
        run();
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::File);
        EXPECT_NE(std::string(error.what()).find((modelFolder / "LARGE.PCX").string()),
                  std::string::npos)
            << error.what();
    }
    // The partly written file is removed, while the earlier texture's file stays whole.
    EXPECT_FALSE(fs::exists(modelFolder / "LARGE.PCX"));
    EXPECT_EQ(readFileBytes(modelFolder / "SMALL.PCX"), expectedPcx(2, 2, "ab", palette(1)));
}

TEST_F(TextureExtraction, AFileThatCannotBeCreatedIsNamed) {
    // Without the model folder, creating HULL.PCX fails; its parent is made so only the last
    // folder is missing.
    fs::remove_all(modelFolder);
    fs::create_directories(modelFolder.parent_path());
    std::string path = dir.file("textures.pak");
    builder::writeFile(path, textureList({{"HULL.PCX", 2, 2, "ab", palette(1)}}));
    PakReader reader(path);
    header.textureListOffset = kListOffset;
    // The library lies outside the missing folder, so only the texture file fails to open.
    OutputFile mtl(dir.path() / "lib.mtl", OutputFile::Mode::Replace);
    try {
        getTextures(reader, header, modelFolder, mtl, display);
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::File);
        // The message names the path that could not be created.
        EXPECT_NE(std::string(error.what()).find("Tugger/HULL.PCX"), std::string::npos)
            << error.what();
    }
}

// Width and height of an image as ImageMagick reads them; empty when it cannot.
std::string identifySize(const fs::path& image) {
    // The output is "width height"; stderr is dropped, so a failed read gives an empty string.
    std::string command = "identify -format '%w %h' '" + image.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[256];
    // pipe is null when popen fails; the loop then never runs and the result stays empty.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

TEST_F(TextureExtraction, TheDemoTexturesOpenInImageMagick) {
    // command -v exits nonzero when identify is not on the PATH, so the test is skipped rather
    // than failed.
    if (std::system("command -v identify >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    }
    const std::string demo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
    // Fills header, including textureListOffset, from the demo package.
    ASSERT_TRUE(inspectHeader(demo, header, display));
    PakReader reader(demo);
    reader.setStrict(true);
    OutputFile mtl(mtlPath(), OutputFile::Mode::Replace);
    TextureCounts counts = getTextures(reader, header, modelFolder, mtl, display);
    mtl.close();

    EXPECT_EQ(counts.written, 3);
    EXPECT_EQ(identifySize(modelFolder / "HULL.PCX"), "64 64");
    EXPECT_EQ(identifySize(modelFolder / "CANOPY.PCX"), "32 32");
    EXPECT_EQ(identifySize(modelFolder / "ENGINE.PCX"), "16 16");
}

}  // namespace

}  // namespace pak
