#pragma once

#include <QProgressBar>

// A progress bar whose bound `Max` and position `Value` are single-precision numbers, as the
// core sets and advances them. The bar fills Value / Max of its length; a Value past Max shows
// full, and a Max of 0 or less shows empty until the first step, then full: neither stops
// anything.
class FloatProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    static constexpr float kInitialMax = 100;

    explicit FloatProgressBar(QWidget* parent = nullptr);

    float max() const { return max_; }
    float floatValue() const { return value_; }
    void setMax(float max);
    void advance();
    void reset();

  private:
    void showFraction();

    float max_ = kInitialMax;
    float value_ = 0;
    // advance() shows nothing new while Value stays below this.
    double nextStepAt_ = 0;
};
