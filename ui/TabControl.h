#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

class QFrame;

namespace pak {

// A tab control whose pages cover the whole control, tab strip included, so that controls are
// placed in the control's own coordinates. The tabs share the strip's width equally.
class TabControl : public QWidget {
    Q_OBJECT

  public:
    explicit TabControl(QWidget* parent = nullptr);

    // Adds a tab and gives its page.
    QWidget* addTab(const QString& caption);
    QWidget* page(int index) const { return pages_.at(static_cast<size_t>(index)); }
    int count() const { return static_cast<int>(pages_.size()); }

    int currentIndex() const { return tabBar_->currentIndex(); }
    void setCurrentIndex(int index) { tabBar_->setCurrentIndex(index); }
    void setTabEnabled(int index, bool enabled) { tabBar_->setTabEnabled(index, enabled); }
    bool isTabEnabled(int index) const { return tabBar_->isTabEnabled(index); }
    QTabBar* tabBar() const { return tabBar_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showPage(int index);
    void arrange();

    QTabBar* tabBar_;
    QFrame* border_;
    std::vector<QWidget*> pages_;
};

}  // namespace pak
