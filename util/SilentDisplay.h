/*
 * Answers every call of ViewerDisplay without showing anything, keeping only the progress maxima,
 * the enabled level-of-detail options and the selected option, so that code which sets them reads
 * back what it set.
 */
#pragma once

#include <array>

#include "util/ViewerDisplay.h"

// A display that shows nothing: for reading a package where no pane, bar or question belongs,
// such as a preview or a render. It keeps only the state that callers may read back.
class SilentDisplay : public ViewerDisplay {
  public:
    void addInfo(std::string_view) override {}
    void addDetail(std::string_view) override {}
    using ViewerDisplay::addSummary;
    void addSummary(std::string_view, std::string_view) override {}
    void clearPane(Pane) override {}
    void repaintPane(Pane) override {}
    void setStatus(std::string_view) override {}
    void setStatusBarText(std::string_view) override {}
    void setProgressVisible(ProgressBar, bool) override {}
    void setProgressMax(ProgressBar bar, float max) override {
        maxima_[static_cast<int>(bar)] = max;
    }
    float progressMax(ProgressBar bar) const override { return maxima_[static_cast<int>(bar)]; }
    // advanceProgressBy keeps the base loop, whose calls of this do nothing.
    void advanceProgress(ProgressBar) override {}
    void resetProgress(ProgressBar) override {}
    void setBusyPointer(bool) override {}
    void pumpEvents() override {}
    void repaintWindow() override {}
    void showMessage(std::string_view, std::string_view) override {}
    // Every question is answered No.
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    // index must be 0 to kLodOptionCount - 1, the size of enabled_.
    void setLodOptionEnabled(int index, bool enabled) override { enabled_[index] = enabled; }
    bool isLodOptionEnabled(int index) const override { return enabled_[index]; }
    void selectLodOption(int index) override { selected_ = index; }
    bool isLodOptionSelected(int index) const override { return selected_ == index; }
    void objectTableChanged(const ObjectTable&, int) override {}
    void setGoVisible(bool) override {}
    void setGoEnabled(bool) override {}
    void focusGo() override {}

  private:
    // Both bars start with a maximum of 100 until setProgressMax is called.
    std::array<float, 2> maxima_{100, 100};
    std::array<bool, kLodOptionCount> enabled_{};
    // -1 selects no option, so isLodOptionSelected is false for each index until selectLodOption.
    int selected_ = -1;
};
