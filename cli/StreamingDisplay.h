#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "util/Cancellation.h"
#include "util/OutputFile.h"
#include "util/RunDisplay.h"

namespace pak {

// The display of pakexport. It keeps no pane line: with a log folder, each pane's lines stream
// into its log file (info.log, details.log, summary.log), which takes its name when the package
// is done; the three files are begun at the first line of any pane, so a package that shows no
// line (one that cannot be opened) leaves no log; with an Info stream, the Info lines are printed
// as they come; otherwise they go nowhere. The status and the progress go nowhere either.
// Its cancellation check stops the run once a cancellation has been requested.
class StreamingDisplay : public RunDisplay {
  public:
    // Streams the panes into new log files in `folder`; `prepareFolder` makes the folder ready
    // before the first of them is begun (what it throws stops the line that began them).
    void logTo(const std::filesystem::path& folder, std::function<void()> prepareFolder);
    // Gives the log files their names; logs not finished are removed with the display.
    void finishLogs();
    // Removes the log files begun and not finished.
    void discardLogs();
    // Prints every Info line to `out`, control characters escaped, as it is added.
    void printInfoTo(std::ostream& out) { infoOut_ = &out; }

    void addInfo(std::string_view text) override;
    void addDetail(std::string_view text) override;
    using RunDisplay::addSummary;
    void addSummary(std::string_view label, std::string_view value) override;
    void clearPane(Pane pane) override;
    void setStatus(std::string_view) override {}
    void setStatusBarText(std::string_view) override {}
    void setProgressVisible(ProgressBar, bool) override {}
    void setProgressMax(ProgressBar, float) override {}
    void advanceProgress(ProgressBar) override {}
    void advanceProgressBy(ProgressBar, int64_t) override {}
    void resetProgress(ProgressBar) override {}
    void checkCancel() override { throwIfCancelled(); }
    // There is no one to ask: the answer is No (an option of the call says Yes beforehand).
    bool askYesNo(std::string_view, std::string_view) override { return false; }

  private:
    static constexpr const char* kLogNames[] = {"info.log", "details.log", "summary.log"};

    void openLog(Pane pane);
    // The log file of `pane`, once the logs are begun; null without a log folder.
    OutputFile* log(Pane pane);

    std::filesystem::path logFolder_;
    std::function<void()> prepareLogFolder_;
    bool logsBegun_ = false;
    std::array<std::unique_ptr<OutputFile>, 3> logs_;
    std::ostream* infoOut_ = nullptr;
};

}  // namespace pak
