/*
 * Checks the pakexport command line, each case run through runCli, which gives back the exit
 * status, standard output and standard error, and once through a child process under a memory
 * limit. The tests cover info's lines and refusals, each command's help and usage and their
 * 80-column width, how a file that is no package is described, and how pack reports a bad model, a
 * bad package, a stop by signal and running out of memory. The statuses they expect are 0 for
 * success, 1 when a package or model fails, 2 for a wrong call and 128 plus the signal number for
 * a stop.
 */
#include "cli/PakexportCli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>

#include "cli/HelpText.h"
#include "cli/RefusalText.h"
#include "export/ExportFormats.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/LargeModel.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RawHeader.h"
#include "tests/support/TempDir.h"
#include "util/Cancellation.h"

namespace pak {

namespace {

// The sample package that info reads, that models are exported from and that pack packs into.
const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";

class PakexportInfo : public ::testing::Test {
  protected:
    // Lays out raw as a package named name in the fixture's temporary folder and returns its path;
    // a second call with the same name overwrites the file.
    std::string package(const std::string& name, const RawHeader& raw) {
        std::string path = dir.file(name);
        builder::writeFile(path, layOut(raw));
        return path;
    }
    TempDir dir;
};

TEST_F(PakexportInfo, PrintsTheSevenLines) {
    const std::string path = dir.file("demo.pak");
    // Unlike the window's pane, the command line ends each line with a bare newline.
    std::filesystem::copy_file(kDemo, path);
    CliResult result = runCli({"info", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Object name:Demo Skiff\nNo of object groups: 3\nHeader info offset: 96\n"
              "Texture list offset: 17936\nTexture list end: 22430\nNo of textures: 3\n"
              "startOfObjList: 128\n");
    EXPECT_EQ(result.err, "");
}

// A package that an export would refuse: the lines that could be read, then why, and exit 1.
TEST_F(PakexportInfo, ADamagedPackageGetsItsLinesAndThenWhy) {
    const std::string demo = readFileBytes(kDemo);
    const struct {
        size_t length;
        const char* lines;
        const char* why;
    } cases[] = {
        // The texture count lies behind the end: read as 0.
        {5000, "No of textures: 0\nstartOfObjList: 128\n",
         "the package is damaged: the texture count at textureListOffset: 4 bytes at offset 17936 "
         "run past the end of the package (5000 bytes)"},
        // The list is there, its last texture is cut.
        {20000, "No of textures: 3\nstartOfObjList: 128\n",
         "run past the end of the package (20000 bytes)"},
        // A header alone.
        {128, "No of textures: 0\nstartOfObjList: 128\n",
         "the package is damaged: the texture count at textureListOffset"},
    };
    // The cut lengths fall before textureListOffset 17936, between it and the texture list end
    // 22430, and right at the end of the 128-byte header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = dir.file("cut.pak");
        // Each case overwrites cut.pak with the first c.length bytes of the sample.
        builder::writeFile(path, demo.substr(0, c.length));
        CliResult result = runCli({"info", path});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.starts_with("Object name:Demo Skiff\n")) << result.out;
        // Standard output starts with the object name whatever the cut, and only its last two
        // lines depend on where the cut falls.
        EXPECT_TRUE(result.out.ends_with(c.lines)) << result.out;
        EXPECT_TRUE(result.err.starts_with("pakexport: " + path + ": ")) << result.err;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        // Exactly one line on standard error: the fault is reported once.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(PakexportInfo, RefusesDamagedOrOldPackagesWithExit1) {
    RawHeader old;
    old.version = 8194;
    RawHeader bigStart;
    bigStart.firstListDescriptor = 40000;
    RawHeader bigCount;
    bigCount.textureCount = 40000;
    // Each message is checked right after the path and its colon, though the FormatLimit faults
    // carry the path in what() already, as PakInfoTest shows.
    const std::pair<RawHeader, std::string> cases[] = {
        {old,
         "Sorry, this file version is not supported (version 8194); its first 4 bytes are "
         "50 41 4B 31 (hexadecimal)"},
        {bigStart, "startOfObjList 40000 does not fit in 16 bits"},
        {bigCount, "The texture count 40000 does not fit in 16 bits"},
    };
    for (const auto& [raw, message] : cases) {
        std::string path = package("bad.pak", raw);
        CliResult result = runCli({"info", path});
        EXPECT_EQ(result.status, 1) << message;
        // The package is named once, also when the fault carries its file.
        EXPECT_TRUE(result.err.starts_with("pakexport: " + path + ": " + message)) << result.err;
    }
}

TEST_F(PakexportInfo, GoesOnAfterAFailedPackage) {
    std::string good = package("good.pak", RawHeader{});
    // The missing package comes first, so the good one is still read after a failure; status 1
    // reports that one of them failed.
    CliResult result = runCli({"info", dir.file("missing.pak"), good});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.pak: Cannot open"), std::string::npos);
    // The good package's output is headed by its path between ==> and <==.
    EXPECT_NE(result.out.find("==> " + good + " <==\nObject name:Tugger\n"), std::string::npos);
}

// What a refused file begins like, for a user who gave pakexport a file that is no package.
TEST(PakexportRefusal, SaysWhatTheFileBeginsLike) {
    // Text may hold CR LF, a tab or UTF-8 letters; bytes that are not text get a hex list of at
    // most the first four, fewer when the file is shorter, as in the three-byte last case.
    const std::pair<std::string, const char*> cases[] = {
        {"\x89PNG\r\n\x1a\n", "it begins like a PNG image"},
        {std::string("PK\x03\x04\x14\0", 6), "it begins like a ZIP archive"},
        {"\xff\xd8\xff\xe0", "it begins like a JPEG image"},
        {std::string("PAK \x03\x20\0\0 Demo Skiff", 19), "it begins like a PAK model package"},
        {"# notes\r\nline two\tand more", "it begins like text"},
        {"caf\xc3\xa9 menu", "it begins like text"},
        {std::string("\0\x01"
                     "A\x7f"
                     "more",
                     8),
         "its first 4 bytes are 00 01 41 7F (hexadecimal)"},
        {"P\x01K", "its first 3 bytes are 50 01 4B (hexadecimal)"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(whatTheFileBeginsLike(bytes), expected) << bytes;
    }
}

// `pakexport COMMAND --help` (or -h, anywhere among the options) prints that command's usage and
// options and exits 0; after "--" it is a package's name.
TEST(PakexportCall, EachCommandAnswersItsHelp) {
    const struct {
        std::vector<std::string> args;
        const char* usage;
        const char* option;    // one of its own options
        const char* notShown;  // another command's
    } cases[] = {
        {{"info", "--help"}, "Usage: pakexport info PACKAGE...", "--version", "--size"},
        {{"export", "-h"}, "Usage: pakexport export [--group N|all]", "-j N, --jobs N", "--size"},
        {{"export", "a.pak", "--group", "2", "--help"},
         "Usage: pakexport export",
         "--max-output",
         "--size"},
        {{"render", "--help"}, "Usage: pakexport render PACKAGE...", "--size WxH", "--log-dir"},
        {{"pack", "--help"}, "Usage: pakexport pack MODEL --into", "--into ORIGINAL.pak", "-j N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        CliResult result = runCli(c.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(result.out.starts_with(c.usage)) << result.out;
        EXPECT_NE(result.out.find(c.option), std::string::npos) << result.out;
        // notShown proves that a command's help holds no other command's options.
        EXPECT_EQ(result.out.find(c.notShown), std::string::npos) << result.out;
    }
    // After -- the word --help is a package name, so info tries to open it and fails with status
    // 1.
    CliResult package = runCli({"info", "--", "--help"});
    EXPECT_EQ(package.status, 1);
    EXPECT_NE(package.err.find("--help: Cannot open"), std::string::npos) << package.err;
    // The top-level help also carries the range of export's --jobs.
    EXPECT_NE(runCli({"--help"}).out.find("export N packages at a time, 1 to 64"),
              std::string::npos);
}

// Splits on newlines with getline; a final newline adds no empty line, and a CR before a newline
// would stay in the line and count toward its width.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every text that the help and a wrong call print: the whole help, each command's help and
// each command's usage after a wrong call of it.
TEST(PakexportHelp, EveryLineFitsEightyColumns) {
    // The full help from standard output and the no-command error from standard error, then for
    // each command its help and the usage printed on standard error for an unknown option.
    std::vector<std::pair<std::string, std::string>> texts = {{"--help", runCli({"--help"}).out},
                                                              {"no command", runCli({}).err}};
    for (std::string_view command : commandNames()) {
        const std::string name(command);
        texts.emplace_back(name + " --help", runCli({name, "--help"}).out);
        texts.emplace_back(name + " --bogus", runCli({name, "--bogus"}).err);
    }
    for (const auto& [call, text] : texts) {
        SCOPED_TRACE(call);
        // More than one line, so an empty or one-line text cannot pass the width check unnoticed.
        EXPECT_GT(linesOf(text).size(), 1u);
        for (const std::string& line : linesOf(text)) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// A usage line names each operand once (its options' values aside), and the export's entry
// names every format of the table of formats.
TEST(PakexportHelp, UsageNamesEachOperandOnceAndExportEveryFormat) {
    for (std::string_view command : commandNames()) {
        // Bracketed optional parts are cut first, so option values such as N in [-j N] are not
        // counted as operands.
        std::string usage =
            std::regex_replace(commandUsage(command), std::regex(R"(\[[^\]]*\])"), "");
        std::vector<std::string> operands;
        std::istringstream words(usage);
        for (std::string word; words >> word;) {
            // Whatever is left besides Usage:, pakexport and the command's name counts as an
            // operand, PACKAGE... for info.
            if (word != "Usage:" && word != "pakexport" && word != command) {
                operands.push_back(word);
            }
        }
        EXPECT_FALSE(operands.empty()) << usage;
        for (const std::string& operand : operands) {
            EXPECT_EQ(std::count(operands.begin(), operands.end(), operand), 1) << usage;
        }
    }
    const std::string help = runCli({"export", "--help"}).out;
    // The export entry in export's help starts at the line indented two spaces and ends at the
    // next blank line.
    const size_t entry = help.find("\n  export PACKAGE...");
    ASSERT_NE(entry, std::string::npos) << help;
    const std::string exportEntry = help.substr(entry, help.find("\n\n", entry) - entry);
    for (const ExportFormatRow& format : exportFormats()) {
        // A format name must stand between a space or an opening parenthesis and a space, comma,
        // closing parenthesis or newline, so a name inside a longer word does not count.
        EXPECT_TRUE(std::regex_search(exportEntry,
                                      std::regex("[ (]" + std::string(format.name) + "[ ,)\n]")))
            << format.name << " in " << exportEntry;
    }
}

// A wrong call of a command prints its problem and that command's usage alone; a call without a
// known command prints every command's.
TEST(PakexportHelp, AWrongCallPrintsItsCommandsUsage) {
    const struct {
        std::vector<std::string> args;
        const char* problem;
        const char* usage;  // empty: every command's
    } cases[] = {
        {{"pack", "model.glb"}, "pack needs --into", "pack"},
        {{"pack"}, "pack needs the model", "pack"},
        {{"export", "--group", "x", "a.pak"}, "--group takes", "export"},
        {{"render", "--size"}, "--size needs a value", "render"},
        {{"info"}, "info needs at least one package", "info"},
        {{"frobnicate"}, "unknown command frobnicate", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const CliResult result = runCli(c.args);
        // Every wrong call, even one with no arguments, exits 2 with nothing on standard output.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
        for (std::string_view command : commandNames()) {
            // A command's usage counts as shown when pakexport and its name appear followed by a
            // space.
            const bool shown =
                result.err.find("pakexport " + std::string(command) + " ") != std::string::npos;
            // An empty usage field means every command's usage must appear; otherwise only the
            // named one.
            EXPECT_EQ(shown, *c.usage == '\0' || command == c.usage) << command << result.err;
        }
        EXPECT_NE(result.err.find("Usage: pakexport "), std::string::npos) << result.err;
    }
}

// A failed pack names the file at fault once: the model, or the package when the fault is
// the package's, and the model before a message that names neither.
TEST(PakexportPack, NamesTheFileOfEachFaultOnce) {
    TempDir dir;
    const std::string missing = dir.file("missing.glb");
    const std::string notGltf = dir.file("notes.gltf");
    builder::writeFile(notGltf, "not a model");
    const std::string noAccessor = dir.file("empty.gltf");
    builder::writeFile(noAccessor,
                       R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
                       R"("nodes":[{"name":"HULL","mesh":0}],)"
                       R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                       R"("accessors":[{"componentType":5126,"count":3,"type":"VEC3"}]})");
    const std::string noPackage = dir.file("none.pak");
    // A GLB exported from the sample, so the faults in the last three cases lie in the package or
    // the call and not in the model.
    const std::string model =
        exportForPacking(kDemo, dir.file("exported"), ExportFormat::Glb).string();
    // Cases: a model that does not exist, a file that is no glTF, a glTF whose accessor lacks a
    // buffer view, a missing package, a group the package lacks and an output that is the package
    // itself.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // the whole message, or its beginning where it ends with "..."
    } cases[] = {
        {{"pack", missing, "--into", kDemo},
         1,
         "pakexport: " + missing + ": cannot open: No such file or directory\n"},
        {{"pack", notGltf, "--into", kDemo},
         1,
         "pakexport: " + notGltf + ": not a glTF model (.glb or .gltf): it begins like text\n"},
        {{"pack", noAccessor, "--into", kDemo},
         1,
         "pakexport: " + noAccessor + ": accessor 0: it has no buffer view to take its 3 ..."},
        {{"pack", model, "--into", noPackage},
         1,
         "pakexport: " + model + ": Cannot open " + noPackage + ": No such file or directory\n"},
        {{"pack", model, "--into", kDemo, "--group", "9"},
         2,
         "pakexport: " + kDemo + ": there is no group 9: the package has 3 groups\n"},
        {{"pack", model, "--into", kDemo, "--out", kDemo},
         2,
         "pakexport: " + kDemo + ": the new package cannot replace the original\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " into " + c.args[3]);
        const CliResult result = runCli(c.args);
        // The group that is not there and the --out that is the original end with 2 and name the
        // package; the rest end with 1 and name the model.
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        // A trailing ... makes the expected text a prefix, for the accessor message whose end is
        // not fixed here.
        if (c.err.ends_with("...")) {
            EXPECT_TRUE(result.err.starts_with(c.err.substr(0, c.err.size() - 3))) << result.err;
        } else {
            EXPECT_EQ(result.err, c.err);
        }
    }
}

// A stop asked for while a model is packed (Ctrl-C, SIGTERM) ends pack as it ends an export: with
// 128 + the signal and one line naming it, and without the new package.
TEST(PakexportPack, ASignalEndsItWithTheSignalsStatusAndWritesNothing) {
    TempDir dir;
    const std::string model =
        exportForPacking(kDemo, dir.file("exported"), ExportFormat::Glb).string();
    const std::string packed = dir.file("new.pak");
    // On POSIX SIGINT is 2 and SIGTERM 15, so the statuses expected are 130 and 143.
    for (const auto& [signalNo, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}}) {
        // The stop is asked for before the run, so it is pending as soon as pack starts; resetting
        // to 0 afterwards keeps it from reaching later tests.
        requestCancellation(signalNo);
        const CliResult result = runCli({"pack", model, "--into", kDemo, "--out", packed});
        requestCancellation(0);
        EXPECT_EQ(result.status, 128 + signalNo);
        EXPECT_EQ(result.err, "pakexport: " + model + ": stopped by " + name +
                                  "; unfinished files were removed\n");
        EXPECT_FALSE(std::filesystem::exists(packed));
    }
}

// Out of memory while a model is packed ends pack with one message and status 1, and nothing is
// written. A data limit on the child stands for a machine without the memory.
TEST(PakexportPack, OutOfMemoryEndsItWithOneMessageAndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under a data limit";
#endif
    TempDir dir;
    // 2^21 = 2097152 vertices, too many to pack under the child's data limit of 16 << 20 bytes.
    builder::writeFile(dir.file("large.glb"), glbWithVertices(1 << 21));
    PakexportChild child(
        {"pack", dir.file("large.glb"), "--into", kDemo, "--out", dir.file("new.pak")},
        dir.file("stdout"), dir.file("stderr"), rlim_t{16} << 20);
    EXPECT_EQ(child.wait(), 1);
    EXPECT_EQ(readFileBytes(dir.file("stderr")), "pakexport: pack stopped: out of memory\n");
    EXPECT_EQ(readFileBytes(dir.file("stdout")), "");
    std::vector<std::string> names;
    // Only the model and the two output files remain, so no new package or other file is left in
    // the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"large.glb", "stderr", "stdout"}));
}

TEST(PakexportCall, AnswersHelpVersionAndWrongCalls) {
    EXPECT_EQ(runCli({"--version"}).out, "pakexport 1.2.0.2\n");
    CliResult help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: pakexport info PACKAGE..."), std::string::npos);
    // Four wrong calls: no arguments, a command without its package, an unknown command and an
    // unknown option; each exits 2 and prints a usage.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"info"}, {"frobnicate"}, {"info", "--bogus"}}) {
        CliResult wrong = runCli(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.err.find("Usage:"), std::string::npos);
    }
}

}  // namespace

}  // namespace pak
