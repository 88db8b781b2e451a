#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

// What an inspection or an export reports through while it runs: lines for the three panes, the
// status texts, two progress bars, the check for a cancellation, and a question. The viewer
// window implements it with its widgets, pakexport with log files and a terminal bar, the tests
// with a recording. The pointer, the options, Go and message boxes are the window's own: it
// decides them from what the core returns.

enum class Pane { Info, Details, Summary };
enum class ProgressBar { Bar1, Bar2 };

// The title of the core's question.
inline constexpr std::string_view kAppTitle = "Zarnith: The Velmar Viewer";

class RunDisplay {
  public:
    virtual ~RunDisplay() = default;

    // Appends `text` and CR LF to the Info / Details pane, then checks for a cancellation
    // (checkCancel).
    virtual void addInfo(std::string_view text) = 0;
    virtual void addDetail(std::string_view text) = 0;
    // Appends label, value and CR LF to the Summary pane, with no cancellation check.
    virtual void addSummary(std::string_view label, std::string_view value) = 0;
    void addSummary(std::string_view label, int64_t value) {
        addSummary(label, std::to_string(value));
    }
    virtual void clearPane(Pane pane) = 0;

    // The status label; it shows without waiting for the next checkCancel (a window paints it
    // with its next frame).
    virtual void setStatus(std::string_view text) = 0;
    virtual void setStatusBarText(std::string_view text) = 0;

    virtual void setProgressVisible(ProgressBar bar, bool visible) = 0;
    virtual void setProgressMax(ProgressBar bar, float max) = 0;
    virtual void advanceProgress(ProgressBar bar) = 0;
    // `steps` advances at once, for a block of work whose steps come together: the bar ends where
    // that many advanceProgress calls would leave it.
    virtual void advanceProgressBy(ProgressBar bar, int64_t steps) = 0;
    virtual void resetProgress(ProgressBar bar) = 0;

    // Throws runCancelled() when the run is to stop (the user leaves the window, pakexport was
    // interrupted). A window also lets its events run here, once a frame of the screen.
    virtual void checkCancel() = 0;

    // A question with Yes and No; true for Yes. Asked before an export that could write more
    // than its limit.
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;
};

}  // namespace pak
