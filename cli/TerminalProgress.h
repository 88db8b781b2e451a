#pragma once

#include <array>
#include <ostream>
#include <string>

#include "cli/StreamingDisplay.h"

namespace pak {

// pakexport's display that also draws the two progress bars of a run as one bar on a terminal
// line: "name [#######.............]  35%". The line is redrawn only when it changes.
class TerminalProgress : public StreamingDisplay {
  public:
    TerminalProgress(std::ostream& terminal, std::string label);

    void setProgressMax(ProgressBar bar, float max) override;
    void advanceProgress(ProgressBar bar) override { advanceProgressBy(bar, 1); }
    void advanceProgressBy(ProgressBar bar, int64_t steps) override;
    void resetProgress(ProgressBar bar) override;
    // Removes the bar from the terminal line.
    void clear();

  private:
    struct Bar {
        float max = 100;
        float value = 0;
    };
    Bar& bar(ProgressBar which) { return bars_[static_cast<size_t>(which)]; }
    void draw();

    std::ostream& terminal_;
    std::string label_;
    std::array<Bar, 2> bars_;
    std::string shown_;
    int shownFilled_ = 0;
    int shownPercent_ = 0;
};

}  // namespace pak
