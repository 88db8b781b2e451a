/*
 * Shows a RenderScene drawn by the software renderer, turned by a left-button drag, zoomed by the
 * wheel and reset by a double-click. Every view change passes through setView, which clamps the
 * angles, marks the picture stale and schedules a repaint. paintEvent draws the cached picture,
 * which is rendered again only when stale or resized.
 */
#include "ui/ModelView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/SoftwareRenderer.h"

namespace pak {

namespace {

// Degrees of turn per pixel of drag, and the zoom of one wheel notch.
constexpr double kDegreesPerPixel = 0.5;
constexpr double kZoomPerNotch = 1.15;

// QImage only wraps the buffer it is given, so copy() gives it pixels of its own that outlive the
// RgbaImage returned by render.
QImage toQImage(const RgbaImage& image) {
    return QImage(image.rgba.data(), image.width, image.height, 4 * image.width,
                  QImage::Format_RGBA8888)
        .copy();
}

}  // namespace

ModelView::ModelView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(64, 64);
    // The picture covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void ModelView::setScene(RenderScene scene) {
    scene_ = std::move(scene);
    bounds_ = boundsOf(scene_);
    // A new scene starts from kStartView, and its bounds are framed on each render.
    view_ = kStartView;
    pictureIsCurrent_ = false;
    update();
}

void ModelView::setView(const ViewAngles& view) {
    view_ = view;
    view_.pitch = std::clamp(view_.pitch, -89.0, 89.0);
    view_.zoom = std::clamp(view_.zoom, 0.05, 100.0);
    pictureIsCurrent_ = false;
    update();
}

const QImage& ModelView::picture() {
    // At least 1 by 1, so even a zero-sized widget gets an image.
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    if (!pictureIsCurrent_ || picture_.size() != QSize(w, h)) {
        // A size the renderer refuses gets a black picture of the same size.
        if (isRenderableSize(w, h)) {
            picture_ = toQImage(renderer_.render(scene_, frameView(bounds_, view_, w, h), w, h));
        } else {
            picture_ = QImage(w, h, QImage::Format_RGBA8888);
            picture_.fill(Qt::black);
        }
        pictureIsCurrent_ = true;
    }
    return picture_;
}

void ModelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
}

void ModelView::mousePressEvent(QMouseEvent* event) {
    // Each move measures from the last point, not from the press.
    dragFrom_ = event->position().toPoint();
}

void ModelView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint to = event->position().toPoint();
    const QPoint moved = to - dragFrom_;
    dragFrom_ = to;
    ViewAngles turned = view_;
    // A drag 10 pixels right turns yaw by -5 degrees; fmod keeps yaw within ±360.
    turned.yaw = std::fmod(turned.yaw - moved.x() * kDegreesPerPixel, 360.0);
    turned.pitch += moved.y() * kDegreesPerPixel;
    setView(turned);
}

void ModelView::mouseDoubleClickEvent(QMouseEvent*) {
    setView(kStartView);
}

void ModelView::wheelEvent(QWheelEvent* event) {
    // A standard notch is 120 units: 240 gives 2 notches, zoom × 1.15² ≈ 1.32; negative values
    // zoom out.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    ViewAngles zoomed = view_;
    zoomed.zoom *= std::pow(kZoomPerNotch, notches);
    setView(zoomed);
    event->accept();
}

}  // namespace pak
