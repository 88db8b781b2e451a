#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <optional>

namespace pak {

// The vertical scroll bar of a log pane, made cheap to repaint while lines are appended.
//
// Every appended line changes the bar's range, and the stock bar repaints itself on each change.
// Once a pane holds more lines than it shows, most appends change nothing that the bar draws:
// the slider keeps its place and its least length. This bar skips the repaint of a range change
// that leaves what it shows as it was painted.
//
// Where it does repaint, the stock bar draws its groove anew each time; a groove as tall as a
// pane's is drawn in fills that the raster engine hands to worker threads, which costs far more
// than the fill itself. This bar keeps a picture of its groove and draws the slider and the arrows
// on it, as long as the mouse neither rests on the bar nor presses it; then the stock drawing
// takes over, with its hover and pressed looks.
class PaneScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit PaneScrollBar(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // What the slider's part of the look depends on.
    struct Look {
        QRect slider;
        bool scrollable = false;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look&) const = default;
    };
    // What the picture of the groove depends on.
    struct GrooveKey {
        QSize size;
        qreal pixelRatio = 1;
        int state = 0;
        qint64 palette = 0;
        bool operator==(const GrooveKey&) const = default;
    };
    Look currentLook() const;
    const QPixmap& groove(const class QStyleOptionSlider& option);

    std::optional<Look> painted_;
    bool pressed_ = false;
    QPixmap groove_;
    std::optional<GrooveKey> grooveKey_;
};

}  // namespace pak
