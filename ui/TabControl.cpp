#include "ui/TabControl.h"

#include <QFrame>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace pak {

namespace {

// Tabs of equal width that together fill the strip.
class EvenTabBar : public QTabBar {
  public:
    using QTabBar::QTabBar;

  protected:
    QSize tabSizeHint(int index) const override {
        QSize hint = QTabBar::tabSizeHint(index);
        if (count() > 0) {
            hint.setWidth(width() / count());
        }
        return hint;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // The style's captions keep wide margins and elide "General" in the narrow tabs of the
    // compact layout; these keep two pixels. The current tab goes last, over its neighbours.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            if (i != currentIndex()) {
                paintTab(painter, i);
            }
        }
        if (currentIndex() >= 0) {
            paintTab(painter, currentIndex());
        }
    }

  private:
    void paintTab(QStylePainter& painter, int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        // The style takes the text's colour from the palette's current group: a tab that is
        // not available draws from the disabled group, greyed out.
        if (!isTabEnabled(index)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        painter.drawItemText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette,
                             option.state & QStyle::State_Enabled, option.text,
                             QPalette::WindowText);
        if (index == currentIndex() && hasFocus()) {
            // Shown whenever the strip has the focus, as the tab control of the design does,
            // not only after a key moved it there.
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            focus.rect =
                painter.fontMetrics()
                    .boundingRect(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, option.text)
                    .adjusted(-2, 0, 2, 0);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

}  // namespace

TabControl::TabControl(QWidget* parent)
    : QWidget(parent), tabBar_(new EvenTabBar(this)), border_(new QFrame(this)) {
    tabBar_->setDrawBase(false);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideNone);
    border_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setFocusProxy(tabBar_);
    connect(tabBar_, &QTabBar::currentChanged, this, &TabControl::showPage);
}

QWidget* TabControl::addTab(const QString& caption) {
    auto* page = new QWidget(this);
    pages_.push_back(page);
    tabBar_->addTab(caption);
    arrange();
    showPage(tabBar_->currentIndex());
    return page;
}

void TabControl::showPage(int index) {
    for (int i = 0; i < count(); ++i) {
        pages_[static_cast<size_t>(i)]->setVisible(i == index);
    }
}

void TabControl::resizeEvent(QResizeEvent*) {
    arrange();
}

void TabControl::arrange() {
    int stripHeight = tabBar_->sizeHint().height();
    tabBar_->setGeometry(0, 0, width(), stripHeight);
    border_->setGeometry(0, stripHeight - 1, width(), height() - stripHeight + 1);
    for (QWidget* page : pages_) {
        page->setGeometry(0, 0, width(), height());
    }
    border_->lower();
    tabBar_->raise();
}

}  // namespace pak
