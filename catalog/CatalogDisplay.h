#pragma once

#include <string>
#include <vector>

#include "util/RunDisplay.h"

namespace pak {

// The display of a package being catalogued: it keeps the Info pane's lines, shows nothing
// else, and stops the run when a cancellation was requested.
class CatalogDisplay : public RunDisplay {
  public:
    const std::vector<std::string>& infoLines() const { return infoLines_; }

    void addInfo(std::string_view text) override;
    void addDetail(std::string_view) override { checkCancel(); }
    void addSummary(std::string_view, std::string_view) override {}
    void clearPane(Pane pane) override;
    void setStatus(std::string_view) override {}
    void setStatusBarText(std::string_view) override {}
    void setProgressVisible(ProgressBar, bool) override {}
    void setProgressMax(ProgressBar, float) override {}
    void advanceProgress(ProgressBar) override {}
    void advanceProgressBy(ProgressBar, int64_t) override {}
    void resetProgress(ProgressBar) override {}
    void checkCancel() override;
    // A group larger than the export's limit is catalogued all the same: its pictures and GLB
    // are what the user asked for.
    bool askYesNo(std::string_view, std::string_view) override { return true; }

  private:
    std::vector<std::string> infoLines_;
};

}  // namespace pak
