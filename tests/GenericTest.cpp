/*
 * Tests the number-and-text conversions in util/Generic, the fault messages and PakError,
 * narrowTo16 and createFolder. Conversion errors are checked by their ErrorKind through
 * EXPECT_PAK_ERROR: FormatLimit for values that do not fit, and WrongRequest for bad arguments or
 * bad digits.
 */
#include "util/Generic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "diagnostics/Conversions.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"
#include "util/Folders.h"
#include "util/Narrow.h"

namespace pak {

namespace {

struct TextToLongCase {
    const char* text;
    int16_t base;
    int32_t expected;
};

TEST(TextToLong, ReadsDigitsOfAnyBaseAndCase) {
    // A space is passed over ("1 2" reads as 102). Letters count as 10 and up whatever the base,
    // so "Z" in base 16 is 35. An empty text or a lone sign reads as 0.
    const TextToLongCase cases[] = {
        {"FF", 16, 255},
        {"ff", 16, 255},
        {"-1a", 16, -26},
        {"101", 2, 5},
        {"1 2", 10, 102},
        {"+7", 10, 7},
        {"Z", 16, 35},
        {"", 10, 0},
        {"-", 10, 0},
        {"12", 10, 12},
        {"-0", 10, 0},
        {"7FFFFFFF", 16, 2147483647},
        {"-80000000", 16, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textToLong(c.text, c.base), c.expected) << '"' << c.text << "\" base " << c.base;
    }
}

TEST(TextToLong, OutOfThe32BitRangeIsAnErrorNotAWrap) {
    // 80000000 in hex is one above INT32_MAX, so it is refused instead of wrapping to the minimum.
    EXPECT_PAK_ERROR(textToLong("80000000", 16), ErrorKind::FormatLimit);
    EXPECT_PAK_ERROR(textToLong("-80000001", 16), ErrorKind::FormatLimit);
    EXPECT_PAK_ERROR(textToLong(std::string(400, '1'), 16), ErrorKind::FormatLimit);
}

struct SwapHexCase {
    int32_t value;
    const char* swapped;
    // Only the -1 case is negative: "FFFFFFFF" is above 7FFFFFFF, so textToLong must refuse it.
    int64_t decoded;  // -1 when the decoding is out of range
};

TEST(SwapHex, MatchesTheDecodingTable) {
    const SwapHexCase cases[] = {
        {0, "", 0},
        {5, "05", 5},
        {256, "01", 1},
        {1280, "05", 5},
        {4660, "3412", 13330},
        {65536, "0100", 256},
        {66048, "0102", 258},
        {66051, "030201", 197121},
        {16777216, "010000", 65536},
        {83886080, "050000", 327680},
        {305419896, "78563412", 2018915346},
        {-256, "FFFFFF", 16777215},
        {-1, "FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swapHex(c.value), c.swapped) << c.value;
        if (c.decoded < 0) {
            EXPECT_PAK_ERROR(textToLong(swapHex(c.value), 16), ErrorKind::FormatLimit) << c.value;
        } else {
            EXPECT_EQ(textToLong(swapHex(c.value), 16), c.decoded) << c.value;
        }
    }
}

TEST(SwapHex, DecodesStoredEntryCounts) {
    const std::pair<int32_t, int32_t> counts[] = {{0, 0},   {5, 5},       {255, 255},
                                                  {256, 1}, {300, 11265}, {4096, 16}};
    // Each stored value is turned to text by swapHex, and that text read in base 16 is the count.
    // For example, 256 gives "01", which reads as 1.
    for (auto [stored, count] : counts) {
        EXPECT_EQ(textToLong(swapHex(stored), 16), count) << stored;
    }
}

// Negative values are printed as their 32-bit two's complement: -256 gives FFFFFF00.
TEST(HexText, UsesTwosComplementForNegatives) {
    EXPECT_EQ(hexText(0), "0");
    EXPECT_EQ(hexText(255), "FF");
    EXPECT_EQ(hexText(-1), "FFFFFFFF");
    EXPECT_EQ(hexText(-256), "FFFFFF00");
}

TEST(HexToChars, TurnsDigitPairsIntoBytes) {
    const std::pair<const char*, std::string> lower[] = {
        {"0a050108", std::string("\x0A\x05\x01\x08", 4)},
        {"0A050108", std::string("\x0A\x05\x01\x08", 4)},
        {"40014001", std::string("\x40\x01\x40\x01", 4)},
    };
    for (const auto& [text, bytes] : lower) {
        EXPECT_EQ(hexToChars(text, 4), bytes) << text;
    }
    // The second argument is a byte count. Short text is padded on the left with zeros: "1" with 2
    // gives 00 01. Longer text keeps all its digits: "abc" with 1 gives two bytes. Empty text
    // gives one zero byte.
    EXPECT_EQ(hexToChars("0001", 2), std::string("\x00\x01", 2));
    EXPECT_EQ(hexToChars("1", 2), std::string("\x00\x01", 2));
    EXPECT_EQ(hexToChars("abc", 1), std::string("\x0A\xBC", 2));
    EXPECT_EQ(hexToChars("", 1), std::string("\x00", 1));
}

TEST(HexToChars, RefusesTextThatIsNotHex) {
    // A digit outside hex and a negative byte count are both refused as wrong requests.
    EXPECT_PAK_ERROR(hexToChars("0g", 1), ErrorKind::WrongRequest);
    EXPECT_PAK_ERROR(hexToChars("01", -1), ErrorKind::WrongRequest);
}

TEST(ConversionsWithoutCallers, FollowTheirExamples) {
    EXPECT_EQ(longToText(255, 16), "FF");
    EXPECT_EQ(longToText(-5, 2), "-101");
    EXPECT_EQ(longToText(0, 10), "0");
    EXPECT_EQ(longToText(35, 36), "Z");
    // Base 1 is refused, and so is the 32-bit minimum in base 10.
    EXPECT_PAK_ERROR(longToText(5, 1), ErrorKind::WrongRequest);
    EXPECT_PAK_ERROR(longToText(-2147483647 - 1, 10), ErrorKind::WrongRequest);

    // Unlike swapHex, reverseHex keeps the leading zero byte: 1280 gives "0005" where swapHex
    // gives "05".
    EXPECT_EQ(reverseHex(1280), "0005");
    EXPECT_EQ(reverseHex(66051), "030201");
    EXPECT_EQ(padReverseHex("1234", 4), "34120000");

    EXPECT_EQ(hexRoundTrip(4660), 4660);
    EXPECT_EQ(hexRoundTrip(0), 0);
    EXPECT_PAK_ERROR(hexRoundTrip(-1), ErrorKind::FormatLimit);
}

TEST(LongToBinary, GivesSignAndBitsOrShowsTheLimit) {
    RecordingDisplay display;
    // With 3 bits the text is 5 characters long, and -1 fills them all with ones.
    EXPECT_EQ(longToBinary(5, 3, display), "00101");
    EXPECT_EQ(longToBinary(8, 3, display), "01000");
    EXPECT_EQ(longToBinary(-1, 3, display), "11111");
    EXPECT_TRUE(display.messages.empty());

    // Above 8 (2 to the 3rd) the call shows a message and returns an empty text instead of
    // throwing. The message holds two spaces before the number.
    EXPECT_EQ(longToBinary(9, 3, display), "");
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, "Number must be no larger than  8");
    // A bit count of 31 is refused outright.
    EXPECT_PAK_ERROR(longToBinary(1, 31, display), ErrorKind::WrongRequest);
}

}  // namespace

namespace {

TEST(FaultMessages, AreFormedInOnePlaceFromTheirParts) {
    // The parts are joined as "file: structure at offset N: problem". Each empty part is left out
    // together with its separator.
    EXPECT_EQ(describeFault({"demo.pak", "texture 2 (ENGINE.PCX)", 17990},
                            "width 40000 does not fit in 16 bits"),
              "demo.pak: texture 2 (ENGINE.PCX) at offset 17990: width 40000 does not fit in 16 "
              "bits");
    EXPECT_EQ(describeFault({"demo.pak", "", {}}, "it is short"), "demo.pak: it is short");
    EXPECT_EQ(describeFault({"", "texture A", {}}, "no pixels"), "texture A: no pixels");
    EXPECT_EQ(describeFault({"demo.pak", "", 12}, "bad"), "demo.pak: offset 12: bad");
    EXPECT_EQ(describeFault({}, "plain"), "plain");

    PakError error(ErrorKind::DamagedPackage, {"demo.pak", "texture 2", 100},
                   "image size -1 is negative");
    EXPECT_STREQ(error.what(), "demo.pak: texture 2 at offset 100: image size -1 is negative");
    EXPECT_EQ(error.file(), "demo.pak");
    EXPECT_EQ(error.place().structure, "texture 2");
    EXPECT_EQ(error.place().offset, 100);
    EXPECT_EQ(error.problem(), "image size -1 is negative");

    // A PakError built from a message alone has no file and keeps the whole message as its
    // problem.
    PakError plain(ErrorKind::File, "Cannot open x.pak: No such file or directory");
    EXPECT_EQ(plain.file(), "");
    EXPECT_EQ(plain.problem(), "Cannot open x.pak: No such file or directory");
}

TEST(NarrowTo16, CarriesThePlaceItIsGiven) {
    try {
        narrowTo16(40000, "startOfObjList", {"a.pak", "", {}});
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FormatLimit);
        // The message names the value, what it is, and the 16-bit range it missed.
        EXPECT_STREQ(error.what(),
                     "a.pak: startOfObjList 40000 does not fit in 16 bits (-32768..32767)");
        EXPECT_EQ(error.file(), "a.pak");
    }
    // The lower end of the range passes unchanged.
    EXPECT_EQ(narrowTo16(-32768, "x", {"a.pak", "", {}}), -32768);
}

TEST(CreateFolder, MakesTheFolderOrNamesWhatIsInTheWay) {
    TempDir dir;
    createFolder(dir.path() / "one");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "one"));
    // A folder that already exists is not an error.
    createFolder(dir.path() / "one");  // already there
    // The second argument makes missing parents too. Without it, a missing parent is a File error,
    // as the next check shows.
    createFolder(dir.path() / "a" / "b" / "c", true);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_PAK_ERROR(createFolder(dir.path() / "x" / "y"),
                     ErrorKind::File);  // its parent is missing

    std::ofstream(dir.path() / "file") << "in the way";
    try {
        createFolder(dir.path() / "file");
        ADD_FAILURE() << "no error";
    } catch (const PakError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::File);
        EXPECT_EQ(std::string(error.what()), "Cannot create the folder " +
                                                 (dir.path() / "file").string() +
                                                 ": a file of that name is in the way");
    }
}

// Every thread makes the same folders at once, as the jobs of one export call make --out, the
// log folder and a shared model folder; a check before the creation loses this race.
TEST(CreateFolder, ManyThreadsMakingTheSameFoldersAllSucceed) {
    TempDir dir;
    // At least two threads even on a machine that reports one core or none.
    const int threadCount = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
#ifdef __SANITIZE_THREAD__
    // ThreadSanitizer looks for races in the test's own memory, which a few folders show; its
    // spinning threads are a hundred times slower.
    constexpr int kFolders = 200;
#else
    constexpr int kFolders = 5000;
#endif
    // Each folder is begun by all threads at the same moment: they spin until the last arrives.
    std::atomic<int> arrived{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int f = 0; f < kFolders; ++f) {
                // The counter is never reset, so folder f waits for a total of (f + 1) *
                // threadCount arrivals. With 4 threads, folder 2 starts once 12 have arrived.
                ++arrived;
                while (arrived < (f + 1) * threadCount) {
                    std::this_thread::yield();
                }
                const std::filesystem::path folder = dir.path() / std::to_string(f);
                try {
                    createFolder(folder / "logs" / "run", true);
                    createFolder(folder / "flat");
                } catch (const PakError&) {
                    // Any PakError from any thread counts, so a single lost race fails the test.
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    for (int f = 0; f < kFolders; ++f) {
        const std::filesystem::path folder = dir.path() / std::to_string(f);
        EXPECT_TRUE(std::filesystem::is_directory(folder / "logs" / "run"));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "flat"));
    }
}

}  // namespace

}  // namespace pak
