// Every caption of the main window fits its control at the control's place and size, in the
// window's font as the fonts that setup.sh installs draw it. The compact layout cuts Go and
// "Unknown" at the tab control's edge, as its narrow width does; the controls stay whole.

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <initializer_list>
#include <memory>

#include "tests/support/TempDir.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"

namespace pak {

namespace {

int textWidth(const QWidget* control, const QString& text) {
    return control->fontMetrics().horizontalAdvance(text);
}

int pixelMetric(const QWidget* control, QStyle::PixelMetric metric) {
    return control->style()->pixelMetric(metric, nullptr, control);
}

// The width a caption takes in its control: the text, and the indicator and spacing or the
// button's margins beside it.
int captionWidth(const QWidget* control) {
    if (const auto* option = qobject_cast<const QRadioButton*>(control)) {
        return pixelMetric(control, QStyle::PM_ExclusiveIndicatorWidth) +
               pixelMetric(control, QStyle::PM_RadioButtonLabelSpacing) +
               textWidth(control, option->text());
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        return pixelMetric(control, QStyle::PM_IndicatorWidth) +
               pixelMetric(control, QStyle::PM_CheckBoxLabelSpacing) +
               textWidth(control, check->text());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return 2 * pixelMetric(control, QStyle::PM_ButtonMargin) +
               2 * pixelMetric(control, QStyle::PM_DefaultFrameWidth) +
               textWidth(control, button->text());
    }
    const auto* label = qobject_cast<const QLabel*>(control);
    return textWidth(control, label->text());
}

}  // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    // Arial 8 point, the design's font, is drawn by Liberation Sans, which has Arial's metrics;
    // another font would measure other captions than the window shows where it is installed.
    void theWindowsFontIsDrawnWithArialsMetrics() {
        const QString family = QFontInfo(form->font()).family();
        QVERIFY2(family == QStringLiteral("Liberation Sans") || family == QStringLiteral("Arial"),
                 qPrintable(family));
        QCOMPARE(QFontInfo(form->cmdGo->font()).family(), family);
    }

    void everyCaptionFitsItsControl() {
        form->mnuFileDebug->trigger();
        QVERIFY(form->isFullLayout());
        QList<QWidget*> controls = {form->Label2, form->Check1, form->cmdGo};
        for (QRadioButton* option : form->Option1) {
            controls << option;
        }
        for (QWidget* control : controls) {
            const int needed = captionWidth(control);
            QVERIFY2(needed <= control->width(),
                     qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                    .arg(control->objectName().isEmpty()
                                             ? control->property("text").toString()
                                             : control->objectName())
                                    .arg(needed)
                                    .arg(control->width())));
        }
        const QTabBar* tabs = form->SSTab1->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            QVERIFY2(textWidth(tabs, tabs->tabText(i)) <= tabs->tabRect(i).width(),
                     qPrintable(tabs->tabText(i)));
        }
    }

    // In the compact layout the tab control is 2200 twips wide: the controls that reach past its
    // edge (Go, "Medium", "Unknown", the check box) are cut there, and in the part that shows
    // every caption is still whole (Go's is centred on the whole button).
    void theCompactLayoutCutsControlsButNoCaption() {
        QVERIFY(!form->isFullLayout());
        const int edge = form->SSTab1->width();
        QCOMPARE(edge, twipsToPixels(2200));
        QList<QWidget*> controls = {form->Label2, form->Check1, form->cmdGo};
        for (QRadioButton* option : form->Option1) {
            controls << option;
        }
        QList<QWidget*> cut;
        for (QWidget* control : controls) {
            if (control->geometry().right() >= edge) {
                cut << control;
            }
            const int captionEnd =
                control == form->cmdGo
                    ? control->x() + (control->width() + captionWidth(control)) / 2
                    : control->x() + captionWidth(control);
            QVERIFY2(captionEnd <= edge, qPrintable(control->property("text").toString()));
        }
        QCOMPARE(cut,
                 (QList<QWidget*>{form->Check1, form->cmdGo, form->Option1[1], form->Option1[3]}));
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(CaptionFitTest)
#include "CaptionFitTest.moc"
