#pragma once

#include <ostream>
#include <string>

#include "cli/StreamingDisplay.h"

// pakexport's display that also draws the two progress bars of a run as one bar on a terminal
// line: "name [#######.............]  35%". The line is redrawn only when it changes.
class TerminalProgress : public StreamingDisplay {
  public:
    TerminalProgress(std::ostream& terminal, std::string label);

    // Removes the bar from the terminal line.
    void clear();

  private:
    // Draws the bar.
    void barsChanged() override;

    std::ostream& terminal_;
    std::string label_;
    std::string shown_;
    int shownFilled_ = 0;
    int shownPercent_ = 0;
};
