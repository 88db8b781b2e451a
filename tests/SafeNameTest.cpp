#include "util/SafeName.h"

#include <gtest/gtest.h>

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

}  // namespace

}  // namespace pak
