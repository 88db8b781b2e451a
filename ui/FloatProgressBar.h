#pragma once

#include <QProgressBar>

#include "util/ProgressSteps.h"

namespace pak {

// A progress bar whose bound `Max` and position `Value` are single-precision numbers, as the
// core sets and advances them. The bar fills Value / Max of its length; a Value past Max shows
// full, and a Max of 0 or less shows empty until the first step, then full: neither stops
// anything. A new fill is painted with the window's next paint, not at once.
class FloatProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    static constexpr float kInitialMax = 100;

    explicit FloatProgressBar(QWidget* parent = nullptr);

    float max() const { return max_; }
    float floatValue() const { return value_; }
    void setMax(float max);
    // Adds `steps` to Value, as that many steps of 1 would; true when the fill changes.
    bool advanceBy(int64_t steps) {
        addProgressSteps(value_, steps);
        return showFraction();
    }
    void reset();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Sets the fill to Value / Max; true when it changed.
    bool showFraction();

    float max_ = kInitialMax;
    float value_ = 0;
};

}  // namespace pak
