#include "cli/TerminalProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace pak {

namespace {

TEST(TerminalProgress, DrawsEachWholePercentOnceAndEndsFull) {
    std::ostringstream terminal;
    TerminalProgress progress(terminal, "big.pak");
    progress.setProgressMax(ProgressBar::Bar1, 1000);
    progress.setProgressMax(ProgressBar::Bar2, 0);
    for (int i = 0; i < 1000; ++i) {
        progress.advanceProgress(ProgressBar::Bar1);
    }
    std::string drawn = terminal.str();
    // Every whole percent from 0 to 100, and the 20 fills of the 30-character bar that fall
    // between two of them; never the same line twice in a row.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 121);
    std::string previous;
    for (size_t at = drawn.find('\r'); at != std::string::npos;) {
        size_t next = drawn.find('\r', at + 1);
        std::string line = drawn.substr(at, next == std::string::npos ? next : next - at);
        EXPECT_NE(line, previous);
        previous = line;
        at = next;
    }
    EXPECT_TRUE(drawn.starts_with("\rbig.pak [" + std::string(30, '.') + "] 0%\x1b[K"));
    EXPECT_TRUE(drawn.ends_with("\rbig.pak [" + std::string(30, '#') + "] 100%\x1b[K")) << drawn;
    progress.clear();
    EXPECT_TRUE(terminal.str().ends_with("\r\x1b[K"));
}

}  // namespace

}  // namespace pak
