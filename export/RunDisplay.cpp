/*
 * Sets the status, then resets and hides Bar1 and Bar2 in turn.
 */
#include "export/RunDisplay.h"

#include "util/RunDisplay.h"

void showRunEnded(RunDisplay& display, std::string_view status) {
    display.setStatus(status);
    for (ProgressBar bar : {ProgressBar::Bar1, ProgressBar::Bar2}) {
        display.resetProgress(bar);
        display.setProgressVisible(bar, false);
    }
}
