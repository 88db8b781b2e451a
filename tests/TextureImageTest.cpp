/*
 * Tests the texture decoding, run-length coding and list reading used by the classic export.
 * decodeTexture expands runs, where a byte of 0xC0 or more carries a count in its low six bits and
 * repeats the next byte, into row-major palette indices, and runLengthCoded codes pixels back,
 * ending with a 0x0C mark. TextureList::read walks a package's texture entries to record their
 * offsets, and readTexture decodes one entry; damaged data gives a DamagedPackage error. One test
 * runs in a forked child to show a claimed 32767 x 32767 texture is refused without large memory
 * growth, and one compares the decoder with ImageMagick when it is installed.
 */
#include "model/TextureImage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "export/classic/TextureExtraction.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Entry i holds i * 5 + 1 mod 256, so nearby indices read back distinct colours; index 4 gives 61,
// 66, 71.
std::array<uint8_t, pak::kPaletteSize> rampPalette() {
    std::array<uint8_t, pak::kPaletteSize> palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<uint8_t>(i * 5 + 1);
    }
    return palette;
}

// The cast to char keeps values above 127, such as run counts, as the bytes given.
std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

TEST(DecodeTexture, RunCases) {
    struct Case {
        const char* what;
        int width, height;
        std::string data;
        std::vector<uint8_t> pixels;
    };
    // A lone byte of 0xC0 or more must be coded as a run of one (0xC1 0xC0), or it would read as a
    // count; runs carry on into the next row; 0xC0 9 is a run of zero that yields no pixels but
    // uses both bytes; a run past the last pixel is cut.
    const Case cases[] = {
        {"literal bytes", 3, 1, bytesOf({0x00, 0x3F, 0xBF}), {0x00, 0x3F, 0xBF}},
        {"a run", 4, 1, bytesOf({0xC4, 0x07}), {7, 7, 7, 7}},
        {"a run of one for a byte of 0xC0 or more",
         3,
         1,
         bytesOf({0xC1, 0xC0, 0xC1, 0xFF, 5}),
         {0xC0, 0xFF, 5}},
        {"a run of 63", 63, 1, bytesOf({0xFF, 9}), std::vector<uint8_t>(63, 9)},
        {"a run crossing a row end", 3, 2, bytesOf({1, 0xC4, 2, 3}), {1, 2, 2, 2, 2, 3}},
        {"odd width", 3, 3, bytesOf({0xC5, 1, 2, 0xC2, 3}), {1, 1, 1, 1, 1, 2, 3, 3, 0}},
        {"a run of zero gives nothing", 2, 1, bytesOf({0xC0, 9, 4, 5}), {4, 5}},
        {"a run beyond the last pixel is cut", 2, 2, bytesOf({1, 0xC9, 8}), {1, 8, 8, 8}},
        {"bytes after the last pixel are ignored", 1, 1, bytesOf({6, 0xC3}), {6}},
    };
    // Each case is copied so the odd width case can take an extra byte.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        // Five from the run, one literal and two from the second run give 8 of the 3 x 3 = 9
        // pixels, so one more byte completes the data.
        if (std::string(c.what) == "odd width") {
            c.data += bytesOf({0});  // the ninth pixel
        }
        TextureImage image = decodeTexture("T.PCX", c.width, c.height, c.data, rampPalette());
        EXPECT_EQ(image.name, "T.PCX");
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels, c.pixels);
        // The palette is kept with the image as given.
        EXPECT_EQ(image.palette, rampPalette());
    }
}

// Coded and decoded again, rows come back as they were, coded in as few bytes as the runs allow:
// runs of 1, 63, 64 and 200 pixels, pixels of 0xC0 and above alone and in runs, a width of 1,
// and runs that row ends cut.
TEST(RunLength, CodedRowsDecodeToThePixels) {
    // Appends count copies of pixel to first, so calls nest to lay several runs in order.
    auto runs = [](std::vector<uint8_t> first, size_t count, uint8_t pixel) {
        first.insert(first.end(), count, pixel);
        return first;
    };
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> pixels;
        size_t codedSize;  // with the palette's mark
    };
    // A pixel of 0xC0 or more costs two bytes even alone and a run of up to 63 costs two, so 200
    // pixels take runs of 63, 63, 63 and 11, 8 bytes plus the mark = 9; 64 of 0xC5 take a run of
    // 63 and a lone 0xC5, 4 bytes, while 64 of 3 take 3; runs stop at row ends, so 3 x 3 of 5
    // gives 3 runs, 6 + 1 = 7.
    const Case cases[] = {
        {"runs of 1", 5, 1, {0, 1, 2, 3, 0xBF}, 6},
        {"pixels of 0xC0 and above", 4, 2, {0xC0, 0xFF, 0xC1, 7, 0xC0, 0xC0, 0xFE, 0xFE}, 12},
        {"a run of 63", 63, 1, runs({}, 63, 9), 3},
        {"runs of 64", 64, 2, runs(runs({}, 64, 0xC5), 64, 3), 8},
        {"a run of 200", 200, 1, runs({}, 200, 0xFF), 9},
        {"a width of 1", 1, 6, {4, 4, 4, 0xC3, 0xC3, 4}, 9},
        {"runs cut at row ends", 3, 3, runs({}, 9, 5), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = runLengthCoded(c.pixels, c.width, c.height);
        EXPECT_EQ(data.size(), c.codedSize);
        // The coding ends with the 0x0C byte that marks the palette.
        EXPECT_EQ(data.back(), '\x0C');
        // Decoding ignores bytes after the last pixel, so the mark does not disturb the round
        // trip; an empty palette suffices as only indices are compared.
        EXPECT_EQ(decodeTexture("T", c.width, c.height, data, {}).pixels, c.pixels);
    }
}

TEST(DecodeTexture, RowsAreTopFirstAndColoursGoThroughThePalette) {
    TextureImage image = decodeTexture("T.PCX", 2, 2, bytesOf({1, 2, 3, 4}), rampPalette());
    // index(x, y) reads pixels[y * width + x], so the third data byte is (0, 1), the first of the
    // second row.
    EXPECT_EQ(image.index(0, 0), 1);
    EXPECT_EQ(image.index(1, 0), 2);
    EXPECT_EQ(image.index(0, 1), 3);
    // Pixel (1, 1) is index 4, and rgb reads palette entries 12, 13 and 14: 61, 66, 71.
    EXPECT_EQ(image.rgb(1, 1), (std::array<uint8_t, 3>{61, 66, 71}));
}

TEST(DecodeTexture, DataTooShortOrNoPixelsIsANamedError) {
    struct Case {
        const char* what;
        int width, height;
        std::string data;
        std::string message;
    };
    // 0xC5 1 gives five pixels and 2 a sixth, 6 of 8; a trailing 0xC3 with no byte after it adds
    // none; 32767 x 32767 = 1073676289 pixels meet 150 runs of 63 = 9450. Sizes of zero or below
    // are refused as having no pixels rather than as short data.
    const Case cases[] = {
        {"data too short", 64, 64, std::string(1200, '\x01'),
         "texture HULL.PCX: image data ends after 1200 of 4096 pixels"},
        {"a run too short", 4, 2, bytesOf({0xC5, 1, 2}),
         "texture HULL.PCX: image data ends after 6 of 8 pixels"},
        {"a count with nothing behind it", 4, 1, bytesOf({1, 0xC3}),
         "texture HULL.PCX: image data ends after 1 of 4 pixels"},
        {"no data", 1, 1, "", "texture HULL.PCX: image data ends after 0 of 1 pixels"},
        {"width 0", 0, 4, bytesOf({1}), "texture HULL.PCX: size 0 x 4 has no pixels"},
        {"negative height", 4, -1, bytesOf({1}), "texture HULL.PCX: size 4 x -1 has no pixels"},
        {"a hostile size", 32767, 32767, std::string(300, '\xFF'),
         "texture HULL.PCX: image data ends after 9450 of 1073676289 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decodeTexture("HULL.PCX", c.width, c.height, c.data, rampPalette());
            ADD_FAILURE() << "no error";
        } catch (const PakError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
            // The whole message is compared: decodeTexture names the texture but adds no package
            // path or offset.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// One list with one object, and three textures: HULL decodes fully (a run of three 4s, then 5),
// Canopy has two bytes more than its 3 pixels need, and SHORT has 1 byte for 4 pixels.
builder::Package threeTextures() {
    builder::Package package;
    package.modelName = "Tug";
    package.lists.resize(1);
    package.lists[0].objects.resize(1);
    package.lists[0].objects[0].name = "SPECK";
    builder::Texture a;
    a.name = "HULL.PCX";
    a.width = 2;
    a.height = 2;
    a.imageData = bytesOf({0xC3, 4, 5});
    a.palette = builder::greyPalette();
    // b and c start as copies of a, so all share the grey palette and c keeps a's 2 x 2 size.
    builder::Texture b = a;
    b.name = "Canopy.pcx";
    b.width = 3;
    b.height = 1;
    b.imageData = bytesOf({7, 8, 9, 10, 11});
    builder::Texture c = a;
    c.name = "SHORT.PCX";
    c.imageData = bytesOf({1});
    package.textures = {a, b, c};
    return package;
}

TEST(TextureList, WalksTheListAndFindsTexturesByName) {
    TempDir dir;
    const std::string bytes = builder::build(threeTextures());
    builder::writeFile(dir.file("t.pak"), bytes);
    PakReader pak(dir.file("t.pak"));
    pak.setStrict(true);
    PakHeader header;
    RecordingDisplay display;
    ASSERT_TRUE(inspectHeader(dir.file("t.pak"), header, display));

    TextureList list = TextureList::read(pak, header.textureListOffset);
    ASSERT_EQ(list.entries().size(), 3u);
    const TextureListEntry& first = list.entries()[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.name, "HULL.PCX");
    // Entries start after the 4-byte count; each has a 28-byte head before its data, the palette
    // follows the data, and the next entry follows the 768-byte palette.
    EXPECT_EQ(first.entryOffset, header.textureListOffset + 4);
    EXPECT_EQ(first.dataOffset, first.entryOffset + 28);
    EXPECT_EQ(first.imageSize, 3);
    EXPECT_EQ(first.paletteOffset, first.dataOffset + 3);
    EXPECT_EQ(list.entries()[1].entryOffset, first.paletteOffset + 768);
    // The builder lays the texture list last, so the last palette ends the file.
    EXPECT_EQ(static_cast<size_t>(list.entries()[2].paletteOffset + 768), bytes.size());

    ASSERT_NE(list.find("Canopy.pcx"), nullptr);
    EXPECT_EQ(list.find("Canopy.pcx")->number, 2);
    // find matches case exactly and gives nullptr on no match; findIgnoringCase does not need the
    // case to match.
    EXPECT_EQ(list.find("CANOPY.PCX"), nullptr);
    ASSERT_NE(list.findIgnoringCase("CANOPY.PCX"), nullptr);
    EXPECT_EQ(list.findIgnoringCase("CANOPY.PCX")->number, 2);
    EXPECT_EQ(list.find("NONE.PCX"), nullptr);

    TextureImage hull = readTexture(pak, *list.find("HULL.PCX"));
    EXPECT_EQ(hull.name, "HULL.PCX");
    EXPECT_EQ(hull.pixels, (std::vector<uint8_t>{4, 4, 4, 5}));
    // Under the grey palette, index 5 gives 5, 5, 5.
    EXPECT_EQ(hull.rgb(1, 1), (std::array<uint8_t, 3>{5, 5, 5}));
    TextureImage canopy = readTexture(pak, list.entries()[1]);
    // The two bytes past Canopy's three pixels are ignored.
    EXPECT_EQ(canopy.pixels, (std::vector<uint8_t>{7, 8, 9}));

    // The list reads SHORT.PCX without complaint; the short data shows only when it is decoded.
    try {
        readTexture(pak, list.entries()[2]);
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
        // readTexture puts the package path, the texture number, the quoted name and the entry
        // offset before decodeTexture's message.
        EXPECT_EQ(std::string(error.what()), dir.file("t.pak") +
                                                 ": texture 3 (\"SHORT.PCX\") at offset " +
                                                 std::to_string(list.entries()[2].entryOffset) +
                                                 ": image data ends after 1 of 4 pixels");
    }
}

TEST(TextureList, AnEntryPastTheEndOrANegativeSizeStopsTheWalk) {
    TempDir dir;
    builder::Package cut = threeTextures();
    const std::string bytes = builder::build(cut);
    // One byte off the end cuts the last palette short, which read must catch though it never
    // decodes.
    builder::writeFile(dir.file("cut.pak"), bytes.substr(0, bytes.size() - 1));
    PakHeader header;
    RecordingDisplay display;
    ASSERT_TRUE(inspectHeader(dir.file("cut.pak"), header, display));
    PakReader pak(dir.file("cut.pak"));
    EXPECT_PAK_ERROR(TextureList::read(pak, header.textureListOffset), ErrorKind::DamagedPackage);

    builder::Package negative = threeTextures();
    // Canopy's size field says -5 while its bytes stay as built.
    negative.textures[1].imageSizeOverride = -5;
    builder::writeFile(dir.file("negative.pak"), builder::build(negative));
    PakReader other(dir.file("negative.pak"));
    try {
        // The header read from cut.pak serves, as both packages lay the list at the same offset.
        TextureList::read(other, header.textureListOffset);
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
        // In this message the name appears without quotes.
        EXPECT_NE(std::string(error.what()).find("texture 2 of 3 (Canopy.pcx) at offset "),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(": image size -5 is negative"), std::string::npos);
    }
}

// The peak resident memory of this process so far, in KiB (VmHWM).
long peakResidentKiB() {
    // VmHWM is the high-water mark of resident memory; its line reads like "VmHWM:   1234 kB", and
    // strtol skips the spaces and stops at " kB".
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    // -1 when no VmHWM line is found.
    return -1;
}

struct ChildOutcome {
    // Stays -1 unless the child exits normally and its status is read.
    int status = -1;
    long growthKiB = -1;  // how far the child's peak memory rose above what it started with
};

// Runs `work` in a forked child and gives its exit status and how much its peak resident memory
// grew while it worked: the child starts with the test process's own pages (much more under the
// sanitizers), so only the growth tells what the work cost.
template <typename Work>
ChildOutcome inChild(Work work) {
    int pipeEnds[2];
    // Without a pipe no child is made and both fields stay -1.
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    pid_t child = fork();
    // In the child: status 4 means work threw and 5 that the growth could not be sent; otherwise
    // it is work's own return value.
    if (child == 0) {
        close(pipeEnds[0]);
        const long before = peakResidentKiB();
        int status = 3;
        try {
            status = work();
        } catch (...) {
            status = 4;
        }
        const long growth = peakResidentKiB() - before;
        if (write(pipeEnds[1], &growth, sizeof growth) != sizeof growth) {
            status = 5;
        }
        // _exit ends the copied test process without running its exit handlers or static
        // destructors.
        _exit(status);
    }
    // With its own write end closed, the parent's read sees end of file if the child dies before
    // writing.
    close(pipeEnds[1]);
    ChildOutcome outcome;
    long growth = -1;
    // child is -1 when fork fails; then nothing is read or waited for and the outcome stays -1.
    if (child > 0 && read(pipeEnds[0], &growth, sizeof growth) == sizeof growth) {
        outcome.growthKiB = growth;
    }
    close(pipeEnds[0]);
    int status = 0;
    // A child ended by a signal leaves status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    }
    return outcome;
}

// A package whose one texture claims 32767 x 32767 pixels, with `dataSize` bytes of runs of 63
// and a palette of `paletteSize` bytes.
std::string hostilePackage(size_t dataSize, size_t paletteSize) {
    builder::Package package;
    package.modelName = "Tiny";
    builder::Texture texture;
    texture.name = "HULL.PCX";
    texture.width = 32767;
    texture.height = 32767;
    // Each pair of 0xFF bytes is a run of 63 pixels, so 40 bytes give 20 runs, 1260 pixels.
    texture.imageData = std::string(dataSize, '\xFF');
    // A palette under 768 bytes leaves the package shorter than the entry needs.
    texture.palette = std::string(paletteSize, '\0');
    package.textures = {texture};
    return builder::build(package);
}

// Reading and decoding a texture that claims 32767 x 32767 pixels is refused with a named error
// in a child process whose peak memory stays small: in a 300-byte package its data and palette
// are not there; in a larger one they are, and the data is far too short.
TEST(TextureList, AHostileSizeIsRefusedInBoundedMemory) {
    TempDir dir;
    // 100 palette bytes instead of 768 put the end of the palette past the end of the file.
    const std::string small = hostilePackage(40, 100);
    ASSERT_LE(small.size(), 300u);
    builder::writeFile(dir.file("small.pak"), small);
    // With a full palette the list reads, and decoding fails after 1260 of 1073676289 pixels.
    const std::string whole = hostilePackage(40, 768);
    builder::writeFile(dir.file("whole.pak"), whole);

    struct Case {
        std::string path;
        std::string ending;
    };
    const Case cases[] = {
        {dir.file("small.pak"),
         "run past the end of the package (" + std::to_string(small.size()) + " bytes)"},
        {dir.file("whole.pak"), ": image data ends after 1260 of 1073676289 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PakHeader header;
        RecordingDisplay display;
        ASSERT_TRUE(inspectHeader(c.path, header, display));
        // Failed EXPECTs inside the child do not reach this process, so the exit code carries the
        // result: 0 for the right message, 2 for another message, 1 for no error.
        ChildOutcome outcome = inChild([&] {
            try {
                PakReader pak(c.path);
                TextureList list = TextureList::read(pak, header.textureListOffset);
                readTexture(pak, list.entries().at(0));
            } catch (const PakError& error) {
                EXPECT_EQ(error.kind(), ErrorKind::DamagedPackage);
                return std::string(error.what()).ends_with(c.ending) ? 0 : 2;
            }
            return 1;
        });
        EXPECT_EQ(outcome.status, 0);
        // 64 * 1024 KiB is 64 MiB, far below the roughly 1 GiB the claimed pixels would take at a
        // byte each; the lower bound checks a figure came back at all.
        EXPECT_GE(outcome.growthKiB, 0);
        EXPECT_LT(outcome.growthKiB, 64 * 1024);
    }
}

// ImageMagick's reading of the PCX files that the classic export writes for the demo package,
// pixel for pixel, against the decoder. The classic files have no 0x0C marker before the
// palette; ImageMagick takes the palette from the last 768 bytes all the same, so its RGB
// output is each pixel's palette entry: the decoder's indices are compared through the palette.
std::string runConvert(const fs::path& pcx) {
    // rgb:- writes raw RGB triples to standard output; stderr is dropped, so a failed conversion
    // gives fewer bytes or none.
    const std::string command = "convert '" + pcx.string() + "' rgb:- 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t got = 0;
        // fread with the count it returns keeps the zero bytes that occur in pixel data.
        while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            out.append(chunk, got);
        }
        pclose(pipe);
    }
    return out;
}

TEST(DecodeTexture, MatchesImageMagickOnTheDemoTextures) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const std::string demo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
    TempDir dir;
    PakHeader header;
    RecordingDisplay display;
    ASSERT_TRUE(inspectHeader(demo, header, display));
    PakReader pak(demo);
    pak.setStrict(true);
    {
        OutputFile mtl(dir.path() / "demo.mtl", OutputFile::Mode::Replace);
        // The PCX files land in dir under the entries' names, for convert to read.
        TextureCounts counts = getTextures(pak, header, dir.path(), mtl, display);
        EXPECT_EQ(counts.written, 3);
        mtl.close();
    }

    TextureList list = TextureList::read(pak, header.textureListOffset);
    ASSERT_EQ(list.entries().size(), 3u);
    for (const TextureListEntry& entry : list.entries()) {
        SCOPED_TRACE(entry.name);
        TextureImage image = readTexture(pak, entry);
        std::string expected;
        // Rows top first with x running fastest, the order convert writes raw RGB.
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                for (uint8_t channel : image.rgb(x, y)) {
                    expected.push_back(static_cast<char>(channel));
                }
            }
        }
        const std::string magick = runConvert(dir.path() / entry.name);
        // The sizes are checked first so a mismatch stops the case; the contents are compared with
        // EXPECT_TRUE, which prints no dump of the binary strings.
        ASSERT_EQ(magick.size(), expected.size());
        EXPECT_TRUE(magick == expected);
        // the pixels use more than one colour, so the comparison means something
        EXPECT_GT(std::set<uint8_t>(image.pixels.begin(), image.pixels.end()).size(), 1u);
    }
}

}  // namespace

}  // namespace pak
