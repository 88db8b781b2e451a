#include "ui/PaneScrollBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace pak {

namespace {

constexpr int kStripHeight = 64;

}  // namespace

PaneScrollBar::PaneScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

bool PaneScrollBar::event(QEvent* event) {
    bool handled = QScrollBar::event(event);
    // The bar paints every one of its pixels, so that nothing beneath it repaints with it. The
    // style clears the attribute when it polishes a scroll bar; it is set again after that.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return handled;
}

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

const QPixmap& PaneScrollBar::groove(const QStyleOptionSlider& option) {
    GrooveKey key{size(), devicePixelRatio(), static_cast<int>(option.state), palette().cacheKey()};
    if (grooveKey_ != key) {
        groove_ = QPixmap(size() * devicePixelRatio());
        groove_.setDevicePixelRatio(devicePixelRatio());
        QPainter painter(&groove_);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        QStyleOptionSlider grooveOnly = option;
        grooveOnly.subControls = QStyle::SC_ScrollBarGroove;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &grooveOnly, &painter, this);
        grooveKey_ = key;
    }
    return groove_;
}

void PaneScrollBar::paintEvent(QPaintEvent* event) {
    painted_ = currentLook();
    if (underMouse() || pressed_) {
        {
            QPainter painter(this);
            painter.fillRect(rect(), palette().brush(backgroundRole()));
        }
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    // Drawn in strips: the raster engine hands any drawing of more than about a hundred rows to
    // worker threads, and the hand-off costs more than the drawing. First the kept groove.
    const QPixmap& picture = groove(option);
    const qreal ratio = picture.devicePixelRatio();
    for (int top = 0; top < height(); top += kStripHeight) {
        int rows = std::min(kStripHeight, height() - top);
        painter.drawPixmap(QRectF(0, top, width(), rows), picture,
                           QRectF(0, top * ratio, picture.width(), rows * ratio));
    }
    // Then the rest in the stock order: the slider, then the arrows over its ends.
    option.subControls = QStyle::SC_ScrollBarSlider;
    for (int top = 0; top < height(); top += kStripHeight) {
        painter.save();
        painter.setClipRect(QRect(0, top, width(), kStripHeight));
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.restore();
    }
    option.subControls = QStyle::SC_All;
    option.subControls &= ~(QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarSlider);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

void PaneScrollBar::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void PaneScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    pressed_ = event->buttons() != Qt::NoButton;
    update();
}

}  // namespace pak
