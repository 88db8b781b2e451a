#pragma once

#include <array>
#include <string>
#include <vector>

#include "util/ViewerDisplay.h"

// A display without a window: it keeps every pane's text (uncapped, CR LF line ends), the
// status texts in order, the progress bars, the options and the messages shown. The tests
// read it back; the command-line exporter writes its panes to log files.
class RecordingDisplay : public ViewerDisplay {
  public:
    struct Bar {
        bool visible = false;
        float max = 100;
        float value = 0;
    };
    struct Message {
        std::string text;
        std::string title;
    };

    void addInfo(std::string_view text) override;
    void addDetail(std::string_view text) override;
    using ViewerDisplay::addSummary;
    void addSummary(std::string_view label, std::string_view value) override;
    void clearPane(Pane pane) override;
    void repaintPane(Pane) override {}
    void setStatus(std::string_view text) override;
    void setStatusBarText(std::string_view text) override { statusBarText = text; }
    void setProgressVisible(ProgressBar bar, bool visible) override;
    void setProgressMax(ProgressBar bar, float max) override;
    float progressMax(ProgressBar bar) const override;
    void advanceProgress(ProgressBar bar) override;
    void advanceProgressBy(ProgressBar bar, int64_t steps) override;
    void resetProgress(ProgressBar bar) override;
    void setBusyPointer(bool busy) override { this->busy = busy; }
    void pumpEvents() override { ++eventPumps; }
    void repaintWindow() override {}
    void showMessage(std::string_view text, std::string_view title) override;
    bool askYesNo(std::string_view text, std::string_view title) override;
    void setLodOptionEnabled(int index, bool enabled) override;
    bool isLodOptionEnabled(int index) const override;
    void selectLodOption(int index) override;
    bool isLodOptionSelected(int index) const override;
    void objectTableChanged(const ObjectTable&, int) override { ++objectTableChanges; }
    void setGoVisible(bool visible) override { goVisible = visible; }
    void setGoEnabled(bool enabled) override { goEnabled = enabled; }
    void focusGo() override { goHasFocus = true; }

    const std::string& paneText(Pane pane) const;
    // The pane's lines without their CR LF ends.
    std::vector<std::string> paneLines(Pane pane) const;
    Bar& bar(ProgressBar which) { return bars[static_cast<int>(which)]; }
    const Bar& bar(ProgressBar which) const { return bars[static_cast<int>(which)]; }

    std::array<std::string, 3> panes;
    std::string status;
    std::vector<std::string> statusHistory;
    std::string statusBarText;
    std::array<Bar, 2> bars;
    bool busy = false;
    long eventPumps = 0;
    std::vector<Message> messages;
    // Answers for askYesNo, taken from the front; No when none is left.
    std::vector<bool> yesNoAnswers;
    std::array<bool, kLodOptionCount> lodEnabled{};
    std::array<bool, kLodOptionCount> lodSelected{};
    long objectTableChanges = 0;
    bool goVisible = true;
    bool goEnabled = false;
    bool goHasFocus = false;
};
