// Every package under tests/regressions/ made the export fuzzer fail: on the code of its day, or
// on a build with one of the guards below taken out, to prove that the fuzzer finds such a
// fault. Each is exported again through pakexport and must give what it gives now: the message,
// or the exact export.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/PakexportCli.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const fs::path kRegressions = fs::path(PAK_SOURCE_DIR) / "tests" / "regressions";

struct Regression {
    std::string file;
    std::vector<std::string> options;
    std::string message;  // what pakexport says after "pakexport: <path>: "; empty on success
    // Every file below the output folder, exactly; none when the package is refused, since a
    // damaged package is found before anything is written.
    std::map<std::string, std::string> files;
};

// The model name "Tug", a byte 255 and a tab, as a folder name.
const std::string kOddModel = "Tug\xff_";

const Regression kRegressions_[] = {
    // Without the vertex block's bounds check, room was made for billions of vertices.
    {"vertex-count-beyond-the-package.pak",
     {"--group", "1"},
     "the 1852375040 vertices of object row 1: 81504501760 bytes at offset 0 run past the end "
     "of the package (182 bytes)",
     {}},
    // Without ".." in the safe names, the model name ".." named the folder above the ships folder.
    {"model-name-dot-dot.pak",
     {},
     "the texture count at textureListOffset: 4 bytes at offset 1496 run past the end of the "
     "package (128 bytes)",
     {}},
    // Without the slot bound of the texture name table, a polygon whose texture number lies
    // beyond the object's texture table read a material name from outside the table.
    {"material-slot-beyond-the-texture-table.pak",
     {},
     "",
     {{kOddModel + "/" + kOddModel + "_lod0.obj",
       crlf({"mtllib " + kOddModel + "_lod0.mtl", "# ", "g "s + std::string(8, '\0'),
             "v -774844321 -741092398 -757935663        # 1", "vt 0 0",
             "v -757935407 2021155796 -724315181        # 2", "vt 0.142857 0.163565",
             "# 2 texture vertices", "# 0 normals?", "# 2 faces", "# q textureNo: 45716821.8571429",
             "usemtl ", "f 1/1/1 1/1/1 1/1/1             # 1", "# textureNo: 1", "usemtl ",
             "f 1.06818181818182/1.06818181818182/1.125 1.06818181818182/1.06818181818182/1 "
             "1.04545454545455/1.04545454545455/1             # 2"})},
      {kOddModel + "/" + kOddModel + "_lod0.mtl", ""}}},
};

// Every file below `folder` with its bytes, by its path relative to `folder`.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readFileBytes(entry.path());
        }
    }
    return files;
}

TEST(Regressions, EachPackageGivesItsMessageOrItsExactExport) {
    for (const Regression& regression : kRegressions_) {
        SCOPED_TRACE(regression.file);
        TempDir dir;
        const std::string package = (kRegressions / regression.file).string();
        std::vector<std::string> args = {"export", package, "--out", dir.file("out")};
        args.insert(args.end(), regression.options.begin(), regression.options.end());
        std::ostringstream out;
        std::ostringstream err;
        const int status = runPakexport(args, out, err);

        if (regression.message.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err.str(), "pakexport: " + package + ": " + regression.message + "\n");
        }
        EXPECT_EQ(filesBelow(dir.path() / "out"), regression.files);
    }
}

TEST(Regressions, EveryFileInTheFolderIsReplayed) {
    std::set<std::string> listed;
    for (const Regression& regression : kRegressions_) {
        listed.insert(regression.file);
    }
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(kRegressions)) {
        present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(present, listed);
}

}  // namespace

}  // namespace pak
