#include "ui/PaneScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

PaneScrollBar::PaneScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

PaneScrollBar::Look PaneScrollBar::currentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.scrollable = minimum() < maximum();
    look.atStart = sliderPosition() == minimum();
    look.atEnd = sliderPosition() == maximum();
    return look;
}

void PaneScrollBar::sliderChange(SliderChange change) {
    if (change == SliderRangeChange && painted_ && *painted_ == currentLook()) {
        return;
    }
    QScrollBar::sliderChange(change);
}

void PaneScrollBar::paintEvent(QPaintEvent* event) {
    painted_ = currentLook();
    QScrollBar::paintEvent(event);
}
