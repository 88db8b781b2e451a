/*
 * Checks the catalogue command from end to end. It first tests the text helpers that make package
 * names safe for HTML, CSV, hex, Base64 and site file names. It then runs the command-line tool
 * over an Archive folder. Each Archive test builds its packages in a temporary folder, runs the
 * tool through catalog(), and reads back what it wrote: index.html, catalog.json, catalog.csv, the
 * contact sheet PNG and the package pages. Later runs over the same Archive check that unchanged
 * packages are left alone, that changed or removed packages are redone or cleaned up, and that a
 * stopped run keeps the previous index. info --json and the exit statuses of wrong calls are
 * checked as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "catalog/Sha256.h"
#include "catalog/WebText.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/Cancellation.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Sample package path built from the PAK_SAMPLES_DIR build macro. Several tests copy it, cut it
// short or read it as the reference bytes.
const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
// These names would be live markup if a page held them unescaped. The tests look for their escaped
// forms and for the absence of the raw ones.
constexpr const char* kHostileModel = "<script>alert(1)</script>";
constexpr const char* kHostileFile = "<img src=x onerror=alert(1)>.pak";

TEST(CatalogText, NamesBecomeTextThatStaysText) {
    // Trailing NUL padding of a fixed-width name is dropped, so eight bytes in give four
    // characters out.
    EXPECT_EQ(catalogName(std::string("HULL\0\0\0\0", 8)), "HULL");
    // A byte that is not valid UTF-8, here 0xC4, comes out as the two-byte UTF-8 sequence C3 84.
    // Text that already is UTF-8 is left as it is.
    EXPECT_EQ(catalogName("\xC4RT"), "\xC3\x84RT");
    EXPECT_EQ(catalogText("caf\xC3\xA9"), "caf\xC3\xA9");  // UTF-8 already
    // catalogText also drops the trailing NUL while it converts.
    EXPECT_EQ(catalogText(std::string("\xC4RT\0", 4)), "\xC3\x84RT");
    // All five HTML-special characters are replaced, both quote kinds included, so a name is safe
    // inside an attribute value too.
    EXPECT_EQ(htmlText("<a href=\"x\" title='y'>&</a>"),
              "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");

    // A cell that starts with =, +, -, @, tab or CR gets a leading apostrophe, so a spreadsheet
    // does not take it for a formula. A comma, a quote or a CR makes the cell quoted, with inner
    // quotes doubled. Only the first character counts, so a-b stays as it is. The CR and HYPERLINK
    // cells get both treatments.
    const struct {
        const char* cell;
        const char* csv;
    } cells[] = {
        {"plain", "plain"},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"a-b", "a-b"},
    };
    for (const auto& c : cells) {
        // The input cell is streamed into the failure message, so a failure names its row.
        EXPECT_EQ(csvCell(c.cell), c.csv) << c.cell;
    }

    // The six bytes cover zero, the top of ASCII and the high bytes. The hex comes out in lower
    // case, two digits per byte, and decoding it gives all six bytes back.
    const std::string bytes("\x00\x01\x7F\x80\xFFz", 6);
    EXPECT_EQ(hexText(bytes), "00017f80ff7a");
    EXPECT_EQ(bytesOfHex(hexText(bytes)), bytes);
    // An odd number of digits, or a digit that is not hex, yields no bytes at all rather than a
    // partial result.
    EXPECT_EQ(bytesOfHex("0"), std::nullopt);
    EXPECT_EQ(bytesOfHex("zz"), std::nullopt);

    // Padding depends on the input length: one byte gives two = signs, two bytes give one, and
    // three give none. So "f" becomes Zg== and "foo" becomes Zm9v.
    const struct {
        const char* bytes;
        const char* base64;
    } vectors[] = {{"", ""},
                   {"f", "Zg=="},
                   {"fo", "Zm8="},
                   {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="},
                   {"fooba", "Zm9vYmE="},
                   {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(base64Text(v.bytes), v.base64) << v.bytes;
    }
    // The bytes FF FE 00 split into the 6-bit values 63, 63, 56 and 0, which gives //4A. This
    // shows the / sign of the standard alphabet, and a zero byte is encoded like any other.
    EXPECT_EQ(base64Text(std::string("\xFF\xFE\x00", 3)), "//4A");

    // Every dot, slash and angle bracket becomes an underscore, one for one, so nine characters
    // stay nine and ../ cannot climb out of the site folder.
    EXPECT_EQ(siteFileName("../<b>x.y"), "____b_x_y");
    // An empty name still yields a file name, and long names are cut to 40 characters.
    EXPECT_EQ(siteFileName(""), "_");
    EXPECT_EQ(siteFileName(std::string(100, 'a')).size(), 40u);
    // SHA-256 of a three-byte input, checked against its known digest in lower-case hex.
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A folder of packages: the demo, a copy under a hostile file name, one of a hostile model name,
// the awkward packages of the modern formats, and a damaged one.
struct Archive {
    TempDir dir;
    // Both the package folder and the site folder lie inside the temporary folder, and the first
    // Catalog test checks that nothing is written outside these two.
    fs::path in = dir.path() / "in";
    fs::path site = dir.path() / "site";
    // Number of files the catalogue should take as packages. The constructor sets it.
    size_t packages = 0;

    Archive() {
        fs::create_directories(in / "sub");
        fs::create_directories(in / "cases");
        // The same demo bytes sit under a plain name and, in a subfolder, under a name full of
        // markup. This puts a relative path with a folder into the site as well.
        fs::copy_file(kDemo, in / "demo.pak");
        fs::copy_file(kDemo, in / "sub" / kHostileFile);
        builder::Package hostile;
        hostile.modelName = kHostileModel;
        hostile.lists.resize(1);
        // The object name starts with =, so the CSV and the pages meet a formula-like name as well
        // as the markup-like model name.
        hostile.lists[0].objects = {builder::triangleObject("=cmd|x", 0)};
        hostile.textures = {builder::smallTexture("HULL.PCX")};
        builder::writeFile((in / "hostile.pak").string(), builder::build(hostile));
        // One file per modern-format case, each named after its case.
        for (const builder::NamedPackage& named : builder::modernExportCases()) {
            builder::writeFile((in / "cases" / (named.name + ".PAK")).string(),
                               builder::build(named.package));
        }
        const std::string demo = readFileBytes(kDemo);
        // The first 3000 bytes of the demo: the tests expect its header to be read and its data to
        // run out, making this the one damaged package.
        builder::writeFile((in / "cut.pak").string(), demo.substr(0, 3000));
        // Not a package, and left out of the count below.
        builder::writeFile((in / "notes.txt").string(), "not a package");
        // The four are demo.pak, its hostile-named copy, hostile.pak and cut.pak, plus one per
        // modern case. notes.txt is not counted.
        packages = 4 + builder::modernExportCases().size();
    }
};

// Runs the tool over archive.in with the site at archive.site, with any extra options appended. It
// returns the status and the captured output.
CliResult catalog(const Archive& archive, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"catalog", archive.in.string(), "--out",
                                     archive.site.string()};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(args);
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    // The search restarts one past each hit, so overlapping hits are counted too: "aa" in "aaa"
    // counts twice.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// Lists regular files only, at any depth; the folders themselves are not listed.
std::vector<fs::path> filesBelow(const fs::path& top) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

TEST(Catalog, MakesASiteOfEveryPackageWithHostileNamesAsText) {
    Archive archive;
    const CliResult result = catalog(archive, {"-j", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The summary gives the package count and the damaged, unchanged and removed totals. On a
    // first run nothing is unchanged or removed.
    EXPECT_NE(result.out.find("catalog: " + std::to_string(archive.packages) +
                              " packages (1 damaged, 0 unchanged, 0 removed)"),
              std::string::npos)
        << result.out;
    // That summary is the only line the tool writes to standard output.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1);

    const std::string index = readFileBytes(archive.site / "index.html");
    // There is one card per package, so notes.txt got none, and only cut.pak carries the damaged
    // badge.
    EXPECT_EQ(countOf(index, "<article class=\"card\""), archive.packages);
    EXPECT_EQ(countOf(index, "class=\"badge damaged\""), 1u);
    // Both hostile names appear escaped, and the file name keeps its sub/ prefix.
    EXPECT_NE(index.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(index.find("sub/&lt;img src=x onerror=alert(1)&gt;.pak"), std::string::npos);

    // No name of a package turns into markup anywhere, and no file lies outside the site.
    for (const fs::path& file : filesBelow(archive.site)) {
        if (file.extension() == ".html") {
            const std::string html = readFileBytes(file);
            EXPECT_EQ(html.find("<script>alert"), std::string::npos) << file;
            EXPECT_EQ(html.find("<img src=x"), std::string::npos) << file;
        }
    }
    // Every file under the temporary folder lies in in/ or site/, so no package name led output
    // outside the site.
    for (const fs::path& file : filesBelow(archive.dir.path())) {
        const std::string relative = file.lexically_relative(archive.dir.path()).string();
        EXPECT_TRUE(relative.starts_with("in/") || relative.starts_with("site/")) << relative;
    }

    // catalog.json: every package, names in UTF-8 and as bytes, checksums of the files.
    const nlohmann::json document =
        nlohmann::json::parse(readFileBytes(archive.site / "catalog.json"));
    EXPECT_EQ(document.at("schemaVersion"), 1);
    ASSERT_EQ(document.at("packages").size(), archive.packages);
    size_t checked = 0;
    for (const nlohmann::json& entry : document.at("packages")) {
        // Each input file's hash, found through the text form of its path relative to in, matches
        // the checksum recorded for it.
        EXPECT_EQ(
            sha256Hex(readFileBytes(archive.in / entry.at("path").at("text").get<std::string>())),
            entry.at("sha256"));
        for (const nlohmann::json& file : entry.at("files")) {
            // Each file listed for a package exists in the site at its listed path and has the
            // recorded hash.
            EXPECT_EQ(sha256Hex(readFileBytes(archive.site / file.at("path").get<std::string>())),
                      file.at("sha256"))
                << file.at("path");
            ++checked;
        }
        // The model name is also kept as hex of its raw bytes. The test checks its first 16 hex
        // digits, which are eight bytes.
        if (entry.at("modelName").at("text") == kHostileModel) {
            EXPECT_EQ(entry.at("modelName").at("hex").get<std::string>().substr(0, 16),
                      "3c7363726970743e");
        }
    }
    // This needs more than three site files per package on average.
    EXPECT_GT(checked, archive.packages * 3);

    // The damaged package has a page that says what is wrong, with the header that was read.
    const auto cut =
        std::find_if(document.at("packages").begin(), document.at("packages").end(),
                     [](const auto& e) { return e.at("path").at("text") == "cut.pak"; });
    ASSERT_NE(cut, document.at("packages").end());
    const std::string cutPage = readFileBytes(archive.site / "packages" /
                                              (*cut).at("slug").get<std::string>() / "index.html");
    // The page for cut.pak reports the damage and still shows a header field that was read before
    // the data ran out.
    EXPECT_NE(cutPage.find("Damaged: "), std::string::npos);
    EXPECT_NE(cutPage.find("run past the end of the package"), std::string::npos);
    EXPECT_NE(cutPage.find("Object name:Demo Skiff"), std::string::npos);

    // The contact sheet: a cell per package, 8 to a row, the demo's thumbnail in its cell.
    const std::string sheetPng = readFileBytes(archive.site / "contact-sheet.png");
    const PngImage sheet =
        decodePng({}, {reinterpret_cast<const uint8_t*>(sheetPng.data()), sheetPng.size()});
    // Rows round up: 9 packages need (9+7)/8 = 2 rows.
    const int rows = static_cast<int>((archive.packages + 7) / 8);
    // The width is an 8-pixel margin, then 8 cells, each 148 wide plus an 8-pixel gap: 8 + 8*156 =
    // 1256.
    EXPECT_EQ(sheet.width, 8 + 8 * (148 + 8));
    // Each row is 125 + 17 high plus an 8-pixel gap, so two rows give 8 + 2*150 = 308.
    EXPECT_EQ(sheet.height, 8 + rows * (125 + 17 + 8));
    // Background colour of the sheet, fully opaque.
    const std::array<uint8_t, 4> paper{244, 244, 246, 255};
    int drawn = 0;
    // Scans the first cell, x from 8 to 155 and y from 8 to 149, and counts the pixels that differ
    // from the paper colour.
    for (int y = 8; y < 8 + 125 + 17; ++y) {
        for (int x = 8; x < 8 + 148; ++x) {
            const uint8_t* pixel =
                sheet.rgba.data() + 4 * (static_cast<size_t>(y) * sheet.width + x);
            drawn += !std::equal(paper.begin(), paper.end(), pixel);
        }
    }
    // More than a twentieth of the 148 by 125 area must be drawn on: 148*125/20 = 925 pixels.
    EXPECT_GT(drawn, 148 * 125 / 20);

    // The CSV has a line per package; the hostile model name is a cell of its own.
    const std::string csv = readFileBytes(archive.site / "catalog.csv");
    // The file holds a header line plus one line per package, and every line ends in CR LF.
    EXPECT_EQ(countOf(csv, "\r\n"), archive.packages + 1);
    // The model name starts with < and holds no comma, quote or CR, so it is written bare between
    // commas.
    EXPECT_NE(csv.find(",<script>alert(1)</script>,"), std::string::npos);
}

TEST(Catalog, ExitStatusSaysWhatHappened) {
    Archive archive;
    // With --strict, the one damaged package turns the exit status into 1.
    EXPECT_EQ(catalog(archive, {"--strict"}).status, 1);
    // Each usage error gives status 2 and a message holding the given text. The cases are: no
    // --out, no input, a job count of 0, an unknown option, and an input path that does not exist.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } wrong[] = {
        {{"catalog", kDemo}, "--out SITE"},
        {{"catalog", "--out", "x"}, "at least one package"},
        {{"catalog", kDemo, "--out", "x", "-j", "0"}, "-j takes"},
        {{"catalog", kDemo, "--out", "x", "--bright"}, "--bright"},
        {{"catalog", (archive.dir.path() / "missing").string(), "--out",
          (archive.dir.path() / "s2").string()},
         "neither a package nor a folder"},
    };
    for (const auto& call : wrong) {
        const CliResult result = runCli(call.args);
        EXPECT_EQ(result.status, 2) << call.message;
        EXPECT_NE(result.err.find(call.message), std::string::npos) << result.err;
    }
    // The missing input is found before any site folder is made, so the failed call leaves no s2
    // behind.
    EXPECT_FALSE(fs::exists(archive.dir.path() / "s2"));
}

// Gets the modification time to the nanosecond from POSIX stat. A failed stat is reported as a
// test failure, and the zeroed time is returned.
struct timespec modifiedAt(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mtim;
}

// A second run rewrites no package's files; a changed package is redone, a gone one removed
// with what the catalogue wrote of it, and what the catalogue did not write stays.
TEST(Catalog, ASecondRunRedoesOnlyWhatChanged) {
    Archive archive;
    ASSERT_EQ(catalog(archive).status, 0);
    // Records the time of every file under packages after the first run, for comparison after a
    // second, identical run.
    std::map<fs::path, struct timespec> before;
    for (const fs::path& file : filesBelow(archive.site / "packages")) {
        before[file] = modifiedAt(file);
    }
    const CliResult again = catalog(archive);
    ASSERT_EQ(again.status, 0) << again.err;
    // Every package counts as unchanged on the second run, the damaged one included.
    EXPECT_NE(again.out.find("(1 damaged, " + std::to_string(archive.packages) + " unchanged"),
              std::string::npos)
        << again.out;
    for (const auto& [file, time] : before) {
        // This file is left out of the comparison, so its timestamp is not required to stay the
        // same.
        if (file.filename() == "catalog-state.json") {
            continue;
        }
        const struct timespec now = modifiedAt(file);
        // Equal seconds and nanoseconds show that the file was not rewritten.
        EXPECT_TRUE(now.tv_sec == time.tv_sec && now.tv_nsec == time.tv_nsec) << file;
    }

    const nlohmann::json document =
        nlohmann::json::parse(readFileBytes(archive.site / "catalog.json"));
    std::string demoSlug;
    for (const nlohmann::json& entry : document.at("packages")) {
        if (entry.at("path").at("text") == "demo.pak") {
            demoSlug = entry.at("slug");
        }
    }
    ASSERT_FALSE(demoSlug.empty());
    const fs::path demoFolder = archive.site / "packages" / demoSlug;
    // Adds files the catalogue did not write: one in the folder of a package about to go, and one
    // at the top of the site.
    builder::writeFile((demoFolder / "mine.txt").string(), "kept");
    builder::writeFile((archive.site / "README.txt").string(), "kept");
    // demo.pak goes, a damaged copy arrives as demo2.pak, and cut.pak becomes a sound package. The
    // count therefore stays the same and one package is still damaged. Two packages are not
    // unchanged (new demo2, rewritten cut) and one is removed.
    fs::remove(archive.in / "demo.pak");
    fs::copy_file(archive.in / "cut.pak", archive.in / "demo2.pak");
    builder::writeFile((archive.in / "cut.pak").string(), readFileBytes(kDemo));

    const CliResult third = catalog(archive);
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.out.find(std::to_string(archive.packages) + " packages (1 damaged, " +
                             std::to_string(archive.packages - 2) + " unchanged, 1 removed)"),
              std::string::npos)
        << third.out;
    // The removed package's folder keeps only the foreign file; the files the catalogue wrote
    // there are deleted.
    EXPECT_EQ(filesBelow(demoFolder), std::vector<fs::path>{demoFolder / "mine.txt"});
    EXPECT_TRUE(fs::exists(archive.site / "README.txt"));
    const std::string index = readFileBytes(archive.site / "index.html");
    // The index no longer mentions the removed package's slug.
    EXPECT_EQ(index.find(demoSlug), std::string::npos);

    // A new title redoes every package.
    const CliResult retitled = catalog(archive, {"--title", "Fleet"});
    // A changed title leaves no package unchanged.
    EXPECT_NE(retitled.out.find(" 0 unchanged"), std::string::npos) << retitled.out;
    EXPECT_NE(readFileBytes(archive.site / "index.html").find("<title>Fleet</title>"),
              std::string::npos);
}

// info --json prints the package part of catalog.json for each package, as one array; a damaged
// package is in it, with what is wrong, and makes the status 1.
TEST(Catalog, InfoPrintsEachPackageAsJson) {
    TempDir dir;
    const std::string cut = dir.file("cut.pak");
    // The same 3000-byte cut as in Archive, so the package is damaged.
    builder::writeFile(cut, readFileBytes(kDemo).substr(0, 3000));
    const CliResult sound = runCli({"info", kDemo, "--json"});
    ASSERT_EQ(sound.status, 0) << sound.err;
    // Three inputs, one of them absent. The missing file is named on standard error and left out
    // of the array, and the damaged one makes the status 1.
    const CliResult both = runCli({"info", "--json", kDemo, cut, dir.file("missing.pak")});
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.err.find("missing.pak"), std::string::npos) << both.err;
    const nlohmann::json array = nlohmann::json::parse(both.out);
    ASSERT_EQ(array.size(), 2u);
    // A package's JSON is the same whether it is printed alone or among others.
    EXPECT_EQ(nlohmann::json::parse(sound.out).at(0), array.at(0));
    const nlohmann::json& demo = array.at(0);
    EXPECT_EQ(demo.at("path").at("text"), kDemo);
    EXPECT_EQ(demo.at("sha256"), sha256Hex(readFileBytes(kDemo)));
    // The demo has three groups, and its first object has 19 values. damage is null for a sound
    // package.
    EXPECT_EQ(demo.at("groups").size(), 3u);
    EXPECT_EQ(demo.at("groups").at(0).at("objects").at(0).at("values").size(), 19u);
    EXPECT_TRUE(demo.at("damage").is_null());
    // files and slug belong to the site, so info's output has neither.
    EXPECT_FALSE(demo.contains("files"));
    EXPECT_FALSE(demo.contains("slug"));
    EXPECT_NE(array.at(1).at("damage").get<std::string>().find("run past the end"),
              std::string::npos);
    // Without --json, info prints the Info pane's lines as it always did.
    EXPECT_EQ(runCli({"info", kDemo}).out.find('{'), std::string::npos);
}

// A stop leaves the index of the run before, which names only whole folders.
TEST(Catalog, AStopKeepsTheIndexOfTheRunBefore) {
    Archive archive;
    ASSERT_EQ(catalog(archive).status, 0);
    const std::string index = readFileBytes(archive.site / "index.html");
    // A new package and a new title give the second run work to do before it is stopped.
    builder::writeFile((archive.in / "new.pak").string(), readFileBytes(kDemo));
    // A cancellation is requested before the run. The run is expected to end with status 143 and
    // to leave index.html byte for byte as it was.
    requestCancellation(15);
    const CliResult stopped = catalog(archive, {"--title", "Changed"});
    requestCancellation(0);
    EXPECT_EQ(stopped.status, 143);
    EXPECT_EQ(readFileBytes(archive.site / "index.html"), index);
    std::smatch match;
    // Every package link in the kept index must point into the site at a path that exists.
    for (std::string::const_iterator at = index.begin();
         std::regex_search(at, index.end(), match, std::regex("href=\"(packages/[^\"]+)\""));
         at = match.suffix().first) {
        EXPECT_TRUE(fs::exists(archive.site / match[1].str())) << match[1];
    }
}

}  // namespace

}  // namespace pak
