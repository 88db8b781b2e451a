#include "cli/TerminalProgress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarWidth = 30;

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& terminal, std::string label)
    : terminal_(terminal), label_(std::move(label)) {}

void TerminalProgress::barsChanged() {
    // Each bar may be given a maximum its steps do not reach, or pass: both count up to full.
    double done = 0;
    double total = 0;
    for (const Bar& each : bars) {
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
    std::string line = label_ + " [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                       std::to_string(percent) + "%";
    if (line != shown_) {
        shown_ = line;
        terminal_ << '\r' << line << "\x1b[K" << std::flush;
    }
}

void TerminalProgress::clear() {
    if (!shown_.empty()) {
        terminal_ << "\r\x1b[K" << std::flush;
        shown_.clear();
    }
}
