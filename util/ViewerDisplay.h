#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The window elements the core reports through. The viewer window implements it with real
// widgets; the command-line exporter and the tests implement it without a window.
class ObjectTable;

enum class Pane { Info, Details, Summary };
enum class ProgressBar { Bar1, Bar2 };

inline constexpr int kLodOptionCount = 4;
inline constexpr std::string_view kAppTitle = "Zarnith: The Velmar Viewer";

class ViewerDisplay {
  public:
    virtual ~ViewerDisplay() = default;

    // Appends `text` and CR LF to the Info / Details pane, then pumps events (pumpEvents).
    virtual void addInfo(std::string_view text) = 0;
    virtual void addDetail(std::string_view text) = 0;
    // Appends label, value and CR LF to the Summary pane; no repaint, no event pump.
    virtual void addSummary(std::string_view label, std::string_view value) = 0;
    void addSummary(std::string_view label, int64_t value) {
        addSummary(label, std::to_string(value));
    }

    virtual void clearPane(Pane pane) = 0;
    virtual void repaintPane(Pane pane) = 0;

    // Sets the status label; it shows without waiting for the next event pump (a window paints it
    // with its next frame).
    virtual void setStatus(std::string_view text) = 0;
    virtual void setStatusBarText(std::string_view text) = 0;

    virtual void setProgressVisible(ProgressBar bar, bool visible) = 0;
    virtual void setProgressMax(ProgressBar bar, float max) = 0;
    virtual float progressMax(ProgressBar bar) const = 0;
    virtual void advanceProgress(ProgressBar bar) = 0;
    // `steps` advances at once, for a block of work whose steps come together: the bar ends where
    // that many advanceProgress calls would leave it.
    virtual void advanceProgressBy(ProgressBar bar, int64_t steps) {
        for (int64_t i = 0; i < steps; ++i) {
            advanceProgress(bar);
        }
    }
    virtual void resetProgress(ProgressBar bar) = 0;

    virtual void setBusyPointer(bool busy) = 0;
    // Processes queued input and paint events, then returns; a window does so once a frame of the
    // screen and returns at once in between. May throw RunCancelled when the user has asked to
    // leave the program.
    virtual void pumpEvents() = 0;
    virtual void repaintWindow() = 0;

    // Modal message with an OK button and no icon, under `title`.
    virtual void showMessage(std::string_view text, std::string_view title) = 0;
    // Modal question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;

    // The four level-of-detail options, index 0 ("High") to 3 ("Unknown").
    virtual void setLodOptionEnabled(int index, bool enabled) = 0;
    virtual bool isLodOptionEnabled(int index) const = 0;
    virtual void selectLodOption(int index) = 0;
    virtual bool isLodOptionSelected(int index) const = 0;

    // The object list shows `table`: row `rowNo` (counted from 1) was added or filled, or, for
    // rowNo 0, the whole table changed (it was emptied).
    virtual void objectTableChanged(const ObjectTable& table, int rowNo) = 0;

    // The Go button.
    virtual void setGoVisible(bool visible) = 0;
    virtual void setGoEnabled(bool enabled) = 0;
    virtual void focusGo() = 0;
};
