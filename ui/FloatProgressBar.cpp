#include "ui/FloatProgressBar.h"

#include <cmath>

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
    setValue(static_cast<int>(std::lround(fraction * kSteps)));
}
