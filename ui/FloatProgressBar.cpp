#include "ui/FloatProgressBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The widget itself counts in whole steps.
constexpr int kSteps = 1000;

}  // namespace

FloatProgressBar::FloatProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kSteps);
    setTextVisible(false);
    showFraction();
}

void FloatProgressBar::setMax(float max) {
    max_ = max;
    showFraction();
}

void FloatProgressBar::advance() {
    value_ += 1;
    // An export advances a bar once per vertex and polygon; the bar shows a new step only every
    // Max / 1000 of them.
    if (value_ < nextStepAt_) {
        return;
    }
    showFraction();
}

void FloatProgressBar::reset() {
    value_ = 0;
    showFraction();
}

void FloatProgressBar::showFraction() {
    double fraction = 0;
    if (max_ > 0) {
        fraction = static_cast<double>(value_) / max_;
    } else if (value_ > 0) {
        fraction = 1;
    }
    if (!(fraction >= 0)) {  // also NaN
        fraction = 0;
    }
    fraction = std::min(fraction, 1.0);
    int steps = static_cast<int>(std::lround(fraction * kSteps));
    setValue(steps);

    // Below the Value at which fraction * kSteps reaches steps + 0.5 the bar shows the same step;
    // a little below it, so that rounding never skips a step.
    if (steps >= kSteps) {
        nextStepAt_ = std::numeric_limits<double>::infinity();
    } else if (max_ > 0) {
        nextStepAt_ = (steps + 0.5) / kSteps * max_ * (1 - 1e-9);
    } else {
        nextStepAt_ = -std::numeric_limits<double>::infinity();
    }
}
