#include "cli/TerminalProgress.h"

#include <algorithm>
#include <cmath>

#include "util/ProgressSteps.h"

namespace pak {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& terminal, std::string label)
    : terminal_(terminal), label_(std::move(label)) {}

void TerminalProgress::setProgressMax(ProgressBar which, float max) {
    bar(which).max = max;
    draw();
}

void TerminalProgress::advanceProgressBy(ProgressBar which, int64_t steps) {
    addProgressSteps(bar(which).value, steps);
    draw();
}

void TerminalProgress::resetProgress(ProgressBar which) {
    bar(which).value = 0;
    draw();
}

void TerminalProgress::draw() {
    // Each bar may be given a maximum its steps do not reach, or pass: both count up to full.
    double done = 0;
    double total = 0;
    for (const Bar& each : bars_) {
        double max = std::max(0.0f, each.max);
        done += std::clamp<double>(each.value, 0, max);
        total += max;
    }
    double fraction = total > 0 ? done / total : 0;
    int filled = static_cast<int>(fraction * kBarWidth);
    int percent = static_cast<int>(std::floor(fraction * 100));
    // A run advances the bars once per vertex and polygon; the line changes a hundred times.
    if (!shown_.empty() && filled == shownFilled_ && percent == shownPercent_) {
        return;
    }
    shownFilled_ = filled;
    shownPercent_ = percent;
    shown_ = label_ + " [" + std::string(static_cast<size_t>(filled), '#') +
             std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
             std::to_string(percent) + "%";
    terminal_ << '\r' << shown_ << "\x1b[K" << std::flush;
}

void TerminalProgress::clear() {
    if (!shown_.empty()) {
        terminal_ << "\r\x1b[K" << std::flush;
        shown_.clear();
    }
}

}  // namespace pak
