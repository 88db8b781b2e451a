#include "export/RunDisplay.h"

#include "util/ViewerDisplay.h"

void showRunEnded(ViewerDisplay& display, std::string_view status) {
    display.setStatus(status);
    display.setBusyPointer(false);
    for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
        display.resetProgress(bar);
        display.setProgressVisible(bar, false);
    }
    display.setGoVisible(true);
}
