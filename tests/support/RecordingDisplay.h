#pragma once

#include <array>
#include <string>
#include <vector>

#include "diagnostics/MessageDisplay.h"

namespace pak {

// A display without a window: it keeps every pane's text (uncapped, CR LF line ends), the
// status texts in order, the progress bars, and the questions and messages shown. The tests
// read it back.
class RecordingDisplay : public MessageDisplay {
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
    using RunDisplay::addSummary;
    void addSummary(std::string_view label, std::string_view value) override;
    void clearPane(Pane pane) override;
    void setStatus(std::string_view text) override;
    void setStatusBarText(std::string_view text) override { statusBarText = text; }
    void setProgressVisible(ProgressBar bar, bool visible) override;
    void setProgressMax(ProgressBar bar, float max) override;
    void advanceProgress(ProgressBar bar) override;
    void advanceProgressBy(ProgressBar bar, int64_t steps) override;
    void resetProgress(ProgressBar bar) override;
    void checkCancel() override { ++cancelChecks; }
    void showMessage(std::string_view text, std::string_view title) override;
    bool askYesNo(std::string_view text, std::string_view title) override;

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
    long cancelChecks = 0;
    // The questions asked and the messages shown, in order.
    std::vector<Message> messages;
    // Answers for askYesNo, taken from the front; No when none is left.
    std::vector<bool> yesNoAnswers;
};

}  // namespace pak
