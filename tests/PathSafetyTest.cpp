// Names read from a package become folder and file names only inside the output folder, and an
// output folder that already holds files of the same names keeps its textures.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/PakexportCli.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/FolderSafety.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Names = std::set<std::string>;

// The one rule for "inside a folder", which the output folders and a model's files (beside the
// model or below its folder) share. A folder that could not be resolved is empty, and holds
// nothing: the model's rule once let every file in then.
TEST(PathInsideFolder, IsTheFolderOrBelowIt) {
    const std::vector<std::tuple<fs::path, fs::path, bool>> cases{
        {"/m/ship/ship.bin", "/m/ship", true}, {"/m/ship/textures/hull.png", "/m/ship", true},
        {"/m/ship", "/m/ship", true},          {"/m/ship/..hidden.bin", "/m/ship", true},
        {"/m/other.bin", "/m/ship", false},    {"/m/shipyard/x.bin", "/m/ship", false},
        {"/etc/hostname", "/m/ship", false},   {"ship.bin", "/m/ship", false},
        {"/m/ship/ship.bin", "", false},
    };
    for (const auto& [path, folder, inside] : cases) {
        EXPECT_EQ(liesInside(path, folder), inside) << path << " in " << folder;
    }
}

builder::Object object(const std::string& name) {
    builder::Object object;
    object.name = name;
    object.vertices = {{1, 2, 3, 0, 0}};
    return object;
}

builder::Texture texture(const std::string& name) {
    builder::Texture texture;
    texture.name = name;
    texture.width = 1;
    texture.height = 1;
    texture.imageData = "\x07";
    return texture;
}

builder::Package package(const std::string& modelName) {
    builder::Package package;
    package.modelName = modelName;
    package.lists.resize(1);
    package.lists[0].objects = {object("HULL")};
    return package;
}

class PathSafety : public ::testing::Test {
  protected:
    // Exports `package` with pakexport into dir/out and gives the status.
    int exportPackage(const builder::Package& package, bool multiple = false) {
        const std::string path = dir.file("in.pak");
        builder::writeFile(path, builder::build(package));
        std::vector<std::string> args = {"export", path, "--out", out().string()};
        if (multiple) {
            args.push_back("--multiple");
        }
        std::ostringstream output;
        std::ostringstream errors;
        const int status = runPakexport(args, output, errors);
        EXPECT_EQ(errors.str(), "");
        return status;
    }
    fs::path out() const { return dir.path() / "out"; }

    // Every entry below the test's folder, relative to it.
    Names everything() const {
        Names names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            names.insert(fs::relative(entry.path(), dir.path()).string());
        }
        return names;
    }

    TempDir dir;
};

TEST_F(PathSafety, AModelNameBecomesOneFolderInsideTheOutputFolder) {
    struct Case {
        std::string modelName;
        std::string folder;  // below out/
    };
    const Case cases[] = {
        {"../up", ".._up"},
        {"/etc", "_etc"},
        {"a/../../b", "a_.._.._b"},
        {"back\\slash", "back_slash"},
        {"C:\\Windows", "C:_Windows"},
        {"C:", "C:"},
        {"tab\tnew\nline\r", "tab_new_line_"},
        {"\x1b[31m", "_[31m"},
        {".", "_"},
        {"..", "__"},
        {" ..", "__"},  // one leading blank is removed, and then it is ".."
        {"...", "..."},
        {"name\0../../x"s, "name"},  // cut at the first NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(out());
        ASSERT_EQ(exportPackage(package(c.modelName)), 0);
        const std::string folder = "out/" + c.folder;
        const std::string base = folder + "/" + c.folder + "_lod0";
        EXPECT_EQ(everything(), (Names{"in.pak", "out", folder, base + ".obj", base + ".mtl"}));
    }
}

TEST_F(PathSafety, AnEmptyModelNameWritesIntoTheOutputFolderItself) {
    ASSERT_EQ(exportPackage(package("")), 0);
    EXPECT_EQ(everything(), (Names{"in.pak", "out", "out/_lod0.obj", "out/_lod0.mtl"}));
    EXPECT_TRUE(readFileBytes(out() / "_lod0.obj").starts_with("mtllib _lod0.mtl\r\n"));
}

TEST_F(PathSafety, ObjectAndTextureNamesBecomeFileNamesInsideTheModelFolder) {
    builder::Package tug = package("Tug");
    tug.lists[0].objects = {object("../../x"),
                            object("/etc/pw"),
                            object("C:\\a\x01"),
                            object(".."),
                            object(std::string(8, '\0')),
                            object("\x7f")};
    tug.textures = {texture("../../x.pcx"),
                    texture("/tmp/x.pcx"),
                    texture("C:\\boot.pcx"),
                    texture("\t\x1f."),
                    texture(".."),
                    texture("."),
                    texture("")};
    ASSERT_EQ(exportPackage(tug, true), 0);
    EXPECT_EQ(
        everything(),
        (Names{"in.pak", "out", "out/Tug", "out/Tug/Tug_lod0.mtl",
               // objects
               "out/Tug/.._.._x_lod0.obj", "out/Tug/_etc_pw_lod0.obj", "out/Tug/C:_a__lod0.obj",
               "out/Tug/___lod0.obj", "out/Tug/_lod0.obj", "out/Tug/\x7f_lod0.obj",
               // textures; the one without a name has no file
               "out/Tug/.._.._x.pcx", "out/Tug/_tmp_x.pcx", "out/Tug/C:_boot.pcx", "out/Tug/__.",
               "out/Tug/__", "out/Tug/_"}));
    // The names inside the files stay as the package has them.
    const std::string mtl = readFileBytes(out() / "Tug" / "Tug_lod0.mtl");
    EXPECT_NE(mtl.find("newmtl ../../x.pcx\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("    map_Kd .._.._x.pcx\r\n"), std::string::npos);
    EXPECT_TRUE(readFileBytes(out() / "Tug" / "_etc_pw_lod0.obj")
                    .starts_with("mtllib Tug_lod0.mtl\r\n# \r\n# Object /etc/pw\0\r\n"s));
}

TEST_F(PathSafety, AnOutputFolderWithFilesOfTheSameNamesKeepsItsTextures) {
    builder::Package tug = package("Tug");
    tug.textures = {texture("HULL.PCX"), texture("NEW.PCX")};
    const fs::path folder = out() / "Tug";
    fs::create_directories(folder);
    const std::vector<std::string> earlier = {"HULL.PCX", "Tug_lod0.obj", "Tug_lod0.mtl",
                                              "HULL_lod0.obj"};
    for (const std::string& name : earlier) {
        builder::writeFile((folder / name).string(), "from an earlier run");
    }

    for (bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple files" : "single file");
        ASSERT_EQ(exportPackage(tug, multiple), 0);
        EXPECT_EQ(readFileBytes(folder / "HULL.PCX"), "from an earlier run");
        EXPECT_EQ(fs::file_size(folder / "NEW.PCX"), 128u + 1 + 768);
        EXPECT_TRUE(readFileBytes(folder / "Tug_lod0.mtl").starts_with("# texture no: 1\r\n"));
        const std::string obj = multiple ? "HULL_lod0.obj" : "Tug_lod0.obj";
        EXPECT_TRUE(readFileBytes(folder / obj).starts_with("mtllib Tug_lod0.mtl\r\n"));
    }
}

// Every line break of the files is the writer's own CR LF: a name with CR, LF or another control
// character in it keeps to its one line, and so can add no line (such as a second "map_Kd").
TEST_F(PathSafety, ANameWithALineBreakAddsNoLine) {
    builder::Package tug = package("Tug");
    builder::Object hull = object("A\rB\nC");
    builder::ObjectTexture skin;
    skin.name = "B\nmap_Kd /x";
    hull.textures = {skin};
    hull.polygons = {builder::triangle(1, {1, 1, 1}, {1, 1, 1})};
    tug.lists[0].objects = {hull};
    tug.textures = {texture("B\nmap_Kd /x")};
    for (bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple files" : "single file");
        fs::remove_all(out());
        ASSERT_EQ(exportPackage(tug, multiple), 0);
        const std::string mtl = readFileBytes(out() / "Tug" / "Tug_lod0.mtl");
        const std::string obj =
            readFileBytes(out() / "Tug" / (multiple ? "A_B_C_lod0.obj" : "Tug_lod0.obj"));
        for (const std::string& text : {mtl, obj}) {
            size_t lineEnds = 0;
            for (size_t at = text.find_first_of("\r\n"); at != std::string::npos;
                 at = text.find_first_of("\r\n", at + 2)) {
                ASSERT_EQ(text.compare(at, 2, "\r\n"), 0) << "a line break inside a line";
                ++lineEnds;
            }
            EXPECT_GT(lineEnds, 0u);
        }
        EXPECT_EQ(std::count(mtl.begin(), mtl.end(), '\n'), 8);
        EXPECT_NE(mtl.find("\r\nnewmtl B_map_Kd /x\r\n"), std::string::npos) << mtl;
        EXPECT_NE(mtl.find("\r\n    map_Kd B_map_Kd _x\r\n"), std::string::npos) << mtl;
        EXPECT_NE(obj.find("\r\ng A_B_C\0\0\0\r\n"s), std::string::npos);
        EXPECT_NE(obj.find("\r\nusemtl B_map_Kd\r\n"), std::string::npos);
    }
}

}  // namespace

}  // namespace pak
