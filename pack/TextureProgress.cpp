/*
 * Moves the display's first progress bar through `passes` passes of `rows` rows each, with
 * `shown_` counting rows shown and `passEnd_` marking where the pass in hand ends. rowDone steps
 * one row but stops at `passEnd_`, so a pass that reports too many rows does not run into the next
 * one. passDone fills in the rest of the pass and opens the next.
 */
#include "pack/TextureProgress.h"

#include "util/Cancellation.h"

namespace pak {

TextureProgress::TextureProgress(RunDisplay* display, int64_t rows, int passes)
    : display_(display), rows_(rows), passes_(passes), passEnd_(rows) {
    if (display_ != nullptr) {
        display_->resetProgress(ProgressBar::Bar1);
        display_->resetProgress(ProgressBar::Bar2);
        display_->setProgressMax(ProgressBar::Bar1, static_cast<float>(rows_ * passes_));
        display_->setProgressMax(ProgressBar::Bar2, 0);
        display_->setProgressVisible(ProgressBar::Bar1, true);
    }
}

TextureProgress::~TextureProgress() {
    if (display_ != nullptr) {
        display_->setProgressVisible(ProgressBar::Bar1, false);
    }
}

void TextureProgress::addPasses(int passes) {
    passes_ += passes;
    if (display_ != nullptr) {
        display_->setProgressMax(ProgressBar::Bar1, static_cast<float>(rows_ * passes_));
    }
}

void TextureProgress::rowDone() {
    if (shown_ < passEnd_) {
        ++shown_;
        if (display_ != nullptr) {
            display_->advanceProgress(ProgressBar::Bar1);
        }
    }
    check();
}

void TextureProgress::check() {
    if (display_ != nullptr) {
        display_->checkCancel();
    }
    throwIfCancelled();
}

void TextureProgress::passDone() {
    // Only moves forward. For example, after 60 of a 100-row pass the bar jumps by 40. Without a
    // display, `shown_` and `passEnd_` still move on.
    if (display_ != nullptr && passEnd_ > shown_) {
        display_->advanceProgressBy(ProgressBar::Bar1, passEnd_ - shown_);
    }
    shown_ = passEnd_;
    passEnd_ += rows_;
}

}  // namespace pak
