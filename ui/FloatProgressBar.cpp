#include "ui/FloatProgressBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <cmath>

namespace pak {

namespace {

// The widget itself counts in whole steps.
constexpr int kSteps = 1000;

}  // namespace

FloatProgressBar::FloatProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kSteps);
    setTextVisible(false);
    // Opaque, so that what lies under the bar (Check1, under ProgressBar2) is not painted with
    // every step. The style clears WA_OpaquePaintEvent of progress bars; a filled background
    // makes the bar opaque as well.
    setAutoFillBackground(true);
    showFraction();
}

void FloatProgressBar::setMax(float max) {
    max_ = max;
    showFraction();
}

void FloatProgressBar::reset() {
    value_ = 0;
    showFraction();
}

bool FloatProgressBar::showFraction() {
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
    const bool changed = steps != value();
    if (changed) {
        // QProgressBar::setValue paints the bar at once, and every paint of a child paints all
        // that waits in its window. Its paint is asked for instead, for the window's next frame.
        setUpdatesEnabled(false);
        setValue(steps);
        setUpdatesEnabled(true);
    }
    return changed;
}

void FloatProgressBar::paintEvent(QPaintEvent*) {
    // The style's empty bar, and its full bar up to the filled length.
    QPainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.progress = option.minimum;
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    int filled = static_cast<int>(std::lround(static_cast<double>(width()) * (value() - minimum()) /
                                              (maximum() - minimum())));
    if (filled > 0) {
        painter.setClipRect(0, 0, filled, height());
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        option.progress = option.maximum;
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    }
}

void FloatProgressBar::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    // The window paints an opaque child that has just been shown only once the child asks for
    // it; without this, a repaint of the whole window at once would leave the bar out.
    update();
}

}  // namespace pak
