#include "cli/PakexportCli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/CliRun.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RawHeader.h"
#include "tests/support/TempDir.h"

namespace {

class PakexportInfo : public ::testing::Test {
  protected:
    std::string package(const std::string& name, const RawHeader& raw) {
        std::string path = dir.file(name);
        builder::writeFile(path, layOut(raw));
        return path;
    }
    TempDir dir;
};

TEST_F(PakexportInfo, PrintsTheSevenLines) {
    CliResult result = runCli({"info", package("tug.pak", RawHeader{})});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Object name:Tugger\nNo of object groups: 3\nHeader info offset: 1234\n"
              "Texture list offset: 128\nTexture list end: 5678\nNo of textures: 2\n"
              "startOfObjList: 132\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(PakexportInfo, RefusesDamagedOrOldPackagesWithExit1) {
    RawHeader old;
    old.version = 8194;
    RawHeader bigStart;
    bigStart.firstListDescriptor = 40000;
    RawHeader bigCount;
    bigCount.textureCount = 40000;
    const std::pair<RawHeader, std::string> cases[] = {
        {old, "Sorry, this file version is not supported"},
        {bigStart, "startOfObjList 40000 does not fit in 16 bits"},
        {bigCount, "The texture count 40000 does not fit in 16 bits"},
    };
    for (const auto& [raw, message] : cases) {
        std::string path = package("bad.pak", raw);
        CliResult result = runCli({"info", path});
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_NE(result.err.find(path + ": " + message), std::string::npos) << result.err;
    }
}

TEST_F(PakexportInfo, GoesOnAfterAFailedPackage) {
    std::string good = package("good.pak", RawHeader{});
    CliResult result = runCli({"info", dir.file("missing.pak"), good});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.pak: Cannot open"), std::string::npos);
    EXPECT_NE(result.out.find("==> " + good + " <==\nObject name:Tugger\n"), std::string::npos);
}

TEST(PakexportCall, AnswersHelpVersionAndWrongCalls) {
    EXPECT_EQ(runCli({"--version"}).out, "pakexport 1.2.0.2\n");
    CliResult help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: pakexport info PACKAGE..."), std::string::npos);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"info"}, {"frobnicate"}, {"info", "--bogus"}}) {
        CliResult wrong = runCli(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.err.find("Usage:"), std::string::npos);
    }
}

}  // namespace
