#include "util/SafeName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "util/FreeName.h"

namespace pak {

namespace {

TEST(SafeFileName, KeepsNamesInsideTheOutputFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"HULL.PCX", "HULL.PCX"},
        {"../../x.pcx", ".._.._x.pcx"},
        {"/tmp/x.pcx", "_tmp_x.pcx"},
        {"a\\b", "a_b"},
        {".", "_"},
        {"..", "__"},
        {"...", "..."},
        {std::string("A\0B\x1f", 4), "A_B_"},
        {"C:x", "C:x"},
        {"\xe9t\xe9", "\xe9t\xe9"},
        {"", ""},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(safeFileName(name), safe) << name;
    }
}

// The model folder every export and pakexport's folder claims use: the model's own name made
// safe, or the one a caller chose, made safe too.
TEST(ModelFolder, IsTheModelsSafeNameUnlessACallerChoseOne) {
    const std::filesystem::path out = "out";
    EXPECT_EQ(modelFolderName("Demo/Skiff"), "Demo_Skiff");
    EXPECT_EQ(modelFolderIn(out, "Demo/Skiff", ""), out / "Demo_Skiff");
    EXPECT_EQ(modelFolderIn(out, "Demo", "Demo-2"), out / "Demo-2");
    EXPECT_EQ(modelFolderIn(out, "Demo", ".."), out / "__");
}

// The number goes between the stem and the suffix, and each name is asked for once, in order,
// up to the first free one, so that asking may also claim it.
TEST(FirstFreeName, NumbersTheStemAndAsksEachNameOnceInOrder) {
    const std::set<std::string> taken = {"HULL.png", "HULL-2.png", "HULL-4.png"};
    std::vector<std::string> asked;
    EXPECT_EQ(firstFreeName(
                  "HULL",
                  [&](const std::string& name) {
                      asked.push_back(name);
                      return taken.contains(name);
                  },
                  ".png"),
              "HULL-3.png");
    EXPECT_EQ(asked, (std::vector<std::string>{"HULL.png", "HULL-2.png", "HULL-3.png"}));
    EXPECT_EQ(firstFreeName("demo", [](const std::string&) { return false; }), "demo");
}

}  // namespace

}  // namespace pak
