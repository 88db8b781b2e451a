#pragma once

#include <QScrollBar>

#include <optional>

// The vertical scroll bar of a log pane. Every appended line changes the bar's range, and the
// stock bar repaints itself on each change. Once a pane holds more lines than it shows, most
// appends change nothing that the bar draws: the slider keeps its place and its least length.
// This bar skips the repaint of a range change that leaves what it shows as it was painted.
class PaneScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit PaneScrollBar(QWidget* parent = nullptr);

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // What the bar's look depends on, beyond its size and state, which repaint it anyway.
    struct Look {
        QRect slider;
        bool scrollable = false;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look&) const = default;
    };
    Look currentLook() const;

    std::optional<Look> painted_;
};
