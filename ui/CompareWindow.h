#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

namespace pak {

class LogPane;
struct PackageDiff;

// File > Compare with...: what `pakexport diff` finds between the open package and another,
// in a window of its own beside the main window. The Changes tab holds diff's lines; the
// Details tab holds the same one fact a line, and is hidden in the main window's compact
// layout, as its own Details tab is.
class CompareWindow : public QWidget {
    Q_OBJECT

  public:
    explicit CompareWindow(QWidget* parent = nullptr);

    // Shows `diff`, the comparison of the package `before` with the package `after`.
    void showDiff(const QString& before, const QString& after, const PackageDiff& diff);
    // Shows or hides the Details tab.
    void setFullLayout(bool full);

    QLabel* titleLabel() const { return title_; }
    QTabWidget* tabs() const { return tabs_; }
    LogPane* changesPane() const { return changes_; }
    LogPane* detailsPane() const { return details_; }

  private:
    QLabel* title_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    LogPane* changes_ = nullptr;
    LogPane* details_ = nullptr;
};

}  // namespace pak
