
/*
 * Qt Test cases drive a Form1 window through its RunDisplay interface and check what its text
 * panes, status labels, progress bars, object table and group options show. init() gives each test
 * a fresh window and temporary folder through openWindow, and cleanup() closes both through
 * closeWindow. Tests that depend on frame timing give the form's frame pacer the clock of a
 * SteppingClock built with a zero step, so that time stays put until the test calls advance.
 * PaintCounter objects attached to widgets count repaints, so a test can check which widgets were
 * drawn and when.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/support/TempDir.h"
#include "tests/ui/support/PaintCounter.h"
#include "tests/ui/support/SteppingClock.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/FloatProgressBar.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/ObjectTable.h"

namespace pak {

using namespace std::chrono_literals;

// QTEST_MAIN runs each private slot as a test, with init before it and cleanup after it.
class DisplayElementsTest : public QObject {
    Q_OBJECT

  private:
    // Temporary folder made by openWindow for the window and removed by closeWindow.
    std::unique_ptr<TempDir> dir;
    // Window under test, made anew for every test.
    std::unique_ptr<Form1> form;

  private slots:
    // Keeps the application alive when a test closes its window, so later tests can still open
    // theirs.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void infoAndDetailsLetEventsRunOnceAFrameButSummaryDoesNot() {
        // A zero step means the time stays at 0 ms until advance, so every call up to the advance
        // falls in the same frame.
        SteppingClock time(0ms);
        form->framePacer().setClock(time.clock());
        RunDisplay& display = *form;
        int ran = 0;
        // A zero-delay timer whose count shows how often the event loop was let run.
        QTimer::singleShot(0, [&ran] { ++ran; });
        display.addSummary("Calc MaxProgBar: ", 120);
        // The Summary line shows at once, with the number appended and a CR LF ending, yet no
        // event ran.
        QCOMPARE(ran, 0);
        QCOMPARE(form->Text3->text(), QStringLiteral("Calc MaxProgBar: 120\r\n"));
        display.addInfo("Selected group is: 0");
        // The first Info line of the frame lets the pending event run.
        QCOMPARE(ran, 1);
        // Within the same frame the lines show in the panes at once, and events wait.
        QTimer::singleShot(0, [&ran] { ++ran; });
        display.addDetail("--------");
        display.addInfo("Object list no 1");
        QCOMPARE(ran, 1);
        QCOMPARE(form->Text1->text(),
                 QStringLiteral("Selected group is: 0\r\nObject list no 1\r\n"));
        QCOMPARE(form->Text2->text(), QStringLiteral("--------\r\n"));
        // Advancing by exactly one frame time starts a new frame, so the next Details line lets
        // the second timer fire.
        time.advance(FramePacer::kFrameTime);
        display.addDetail("HULL");
        QCOMPARE(ran, 2);
        QCOMPARE(form->Text2->text(), QStringLiteral("--------\r\nHULL\r\n"));
        // Clearing the Summary pane leaves it with an empty text.
        display.clearPane(Pane::Summary);
        QCOMPARE(form->Text3->text(), QString());
    }

    void statusTextsShowAtOnce() {
        RunDisplay& display = *form;
        // Both status texts are set without waiting for a frame.
        display.setStatus("Getting object data");
        QCOMPARE(form->lblStatus->text(), QStringLiteral("Getting object data"));
        display.setStatusBarText("Opened demo.pak (1234 bytes)");
        QCOMPARE(form->statusBarText(), QStringLiteral("Opened demo.pak (1234 bytes)"));
        // The busy pointer gives the window and the Info pane's viewport a wait cursor; clearing
        // it restores the arrow for the window but the I-beam for the text viewport, not an arrow
        // everywhere.
        form->setBusyPointer(true);
        QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form->Text1->viewport()->cursor().shape(), Qt::WaitCursor);
        form->setBusyPointer(false);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form->Text1->viewport()->cursor().shape(), Qt::IBeamCursor);
    }

    // In the compact window a long status (a path, a refusal) is cut in the middle, so that
    // its beginning and its end both show, on the lines the label has; the whole text is the
    // tooltip. A short one shows whole, with no tooltip.
    void longStatusTextsAreCutInTheMiddleWithTheWholeTextAsTooltip() {
        // The window starts in the compact layout; the debug menu item switches it to the full one
        // further down.
        QVERIFY(!form->isFullLayout());
        RunDisplay& display = *form;
        const QString status = QStringLiteral(
            "Cannot read /home/someone/Downloads/ship models/very long folder name/demo.pak: "
            "the package is damaged at the end");
        const QString bar = QStringLiteral(
            "Exported 4 objects, 78 vertices, 132 faces -> ships/Demo Skiff/Demo Skiff_lod0.obj");
        display.setStatus(status.toStdString());
        display.setStatusBarText(bar.toStdString());
        // Exactly two elided labels exist: lblStatus and the label of the status bar text.
        const QList<ElidedLabel*> labels = form->findChildren<ElidedLabel*>();
        QCOMPARE(labels.size(), 2);
        for (ElidedLabel* label : labels) {
            const QString whole = label == form->lblStatus ? status : bar;
            const QString shown = label->shownText();
            QCOMPARE(label->text(), whole);
            QCOMPARE(label->toolTip(), whole);
            // Line breaks are removed so the cut mark can be found in one run of text; more than
            // four characters must come before it and at least four after it.
            const QString unbroken = QString(shown).remove(QLatin1Char('\n'));
            const qsizetype cut = unbroken.indexOf(QChar(0x2026));
            QVERIFY2(cut > 4 && unbroken.size() - cut > 4, qPrintable(shown));
            // The kept head and tail must be the start and end of the whole text, so only a middle
            // stretch was cut.
            QVERIFY(whole.startsWith(unbroken.left(cut)));
            QVERIFY(whole.endsWith(unbroken.mid(cut + 1)));
            // Every shown line fits within the label's contents width in its own font.
            for (const QString& line : shown.split(QLatin1Char('\n'))) {
                QVERIFY(label->fontMetrics().horizontalAdvance(line) <=
                        label->contentsRect().width());
            }
            // Both of the status label's lines are used.
            QCOMPARE(shown.count(QLatin1Char('\n')), label->wordWrap() ? 1 : 0);
        }

        // The full layout's status bar is wide enough for the whole text.
        form->mnuFileDebug->trigger();
        QVERIFY(form->isFullLayout());
        // Lets the pending layout events run before the status bar's shown text is read.
        QCoreApplication::processEvents();
        // The status bar label is whichever of the two is not lblStatus.
        const ElidedLabel* statusBar =
            labels.front() == form->lblStatus ? labels.back() : labels.front();
        QCOMPARE(statusBar->shownText(), bar);
        QCOMPARE(statusBar->toolTip(), QString());

        // A short status replaces the long one, and its tooltip is cleared as well.
        display.setStatus("Finished!");
        QCOMPARE(form->lblStatus->shownText(), QStringLiteral("Finished!"));
        QCOMPARE(form->lblStatus->toolTip(), QString());
    }

    void aCancelCheckShowsTheWindowsChangesWithTheNextFrame() {
        // Waiting for exposure and running pending events first keeps start-up paints out of the
        // counts below.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        SteppingClock time(0ms);
        form->framePacer().setClock(time.clock());
        RunDisplay& display = *form;
        // This check comes before the counters exist, so any paint it causes is not counted.
        display.checkCancel();
        PaintCounter label(form->lblStatus);
        PaintCounter bar(form->ProgressBar2);
        // Label2 is not changed, so it must not be repainted at all.
        PaintCounter unchanged(form->Label2);
        form->setProgressVisible(ProgressBar::Bar2, true);
        form->lblStatus->setText(QStringLiteral("Extracting HULL.PCX"));
        // Still within the same frame, so the changes are not painted yet.
        display.checkCancel();
        QCOMPARE(label.paints, 0);
        QCOMPARE(bar.paints, 0);
        time.advance(FramePacer::kFrameTime);
        // One frame time later, the cancel check paints the changed widgets.
        display.checkCancel();
        QVERIFY(label.paints >= 1);
        QVERIFY(bar.paints >= 1);
        QCOMPARE(unchanged.paints, 0);
        // The screen shows what a full drawing of the window shows.
        QImage shown = QGuiApplication::primaryScreen()->grabWindow(form->winId()).toImage();
        // Both images are converted to one format so that only their pixels are compared.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 form->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void progressBarsLookAsTheStyleDrawsThem() {
        // A plain QProgressBar with a range of 0 to 1000 and no text is the reference for how
        // FloatProgressBar must look.
        QProgressBar styled;
        styled.setRange(0, 1000);
        styled.setTextVisible(false);
        FloatProgressBar bar;
        for (QProgressBar* each : {static_cast<QProgressBar*>(&bar), &styled}) {
            // Both bars get the same size so their images can be compared pixel for pixel.
            each->resize(145, 17);
        }
        styled.setValue(0);
        QImage empty = styled.grab().toImage();
        styled.setValue(1000);
        QImage full = styled.grab().toImage();
        // Empty and full must differ, or the comparisons below would prove nothing.
        QVERIFY(empty != full);

        // With a maximum of 4 and no step yet, the bar looks exactly like the empty reference.
        bar.setMax(4);
        QCOMPARE(bar.grab().toImage(), empty);
        bar.advanceBy(1);
        bar.advanceBy(1);
        // Half full: the full look up to the middle, the empty look after it.
        QImage half = bar.grab().toImage();
        // After two of four steps, for a width of 145 the middle is 72: columns 0 to 71 must match
        // the full look and 73 to 144 the empty one, with column 72 left out of both.
        int middle = half.width() / 2;
        QCOMPARE(half.copy(0, 0, middle, half.height()), full.copy(0, 0, middle, full.height()));
        QCOMPARE(half.copy(middle + 1, 0, half.width() - middle - 1, half.height()),
                 empty.copy(middle + 1, 0, empty.width() - middle - 1, empty.height()));
        bar.advanceBy(1);
        bar.advanceBy(1);
        // Four steps of a maximum of 4 reach the full look.
        QCOMPARE(bar.grab().toImage(), full);
        // A new size is drawn anew.
        bar.resize(100, 17);
        styled.resize(100, 17);
        QCOMPARE(bar.grab().toImage(), styled.grab().toImage());
    }

    // Each row gives a maximum, a number of steps and the expected fill in thousandths. A maximum
    // of 0 or below shows full after any step and empty with none.
    void progressBarsHoldFloatBoundsAndNeverStop_data() {
        QTest::addColumn<float>("max");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("shownPerMille");
        QTest::newRow("Max 3, three steps: full") << 3.0f << 3 << 1000;
        QTest::newRow("Max 3, one step") << 3.0f << 1 << 333;
        QTest::newRow("past Max stays full") << 3.0f << 7 << 1000;
        QTest::newRow("Max 0, no step: empty") << 0.0f << 0 << 0;
        QTest::newRow("Max 0, steps: full") << 0.0f << 2 << 1000;
        QTest::newRow("negative Max") << -5.0f << 1 << 1000;
    }
    void progressBarsHoldFloatBoundsAndNeverStop() {
        QFETCH(float, max);
        QFETCH(int, steps);
        QFETCH(int, shownPerMille);
        RunDisplay& display = *form;
        display.setProgressVisible(ProgressBar::Bar2, true);
        QVERIFY(!form->ProgressBar2->isHidden());
        display.setProgressMax(ProgressBar::Bar2, max);
        // max() returns the float maximum as it was set, even when it is 0 or negative.
        QCOMPARE(form->ProgressBar2->max(), max);
        for (int i = 0; i < steps; ++i) {
            display.advanceProgress(ProgressBar::Bar2);
        }
        // The float value counts every step, even past the maximum: seven steps on a maximum of 3
        // give 7.
        QCOMPARE(form->ProgressBar2->floatValue(), static_cast<float>(steps));
        // The integer value is read as thousandths of the integer maximum; one step on a maximum
        // of 3 must give 333, a third cut down by integer division.
        QCOMPARE(form->ProgressBar2->value() * 1000 / form->ProgressBar2->maximum(), shownPerMille);
        // The same steps given at once leave the bar where they left it one by one.
        const int shown = form->ProgressBar2->value();
        // Resetting and then giving all the steps in one call must show the same value as stepping
        // one by one.
        display.resetProgress(ProgressBar::Bar2);
        display.advanceProgressBy(ProgressBar::Bar2, steps);
        QCOMPARE(form->ProgressBar2->floatValue(), static_cast<float>(steps));
        QCOMPARE(form->ProgressBar2->value(), shown);
        display.resetProgress(ProgressBar::Bar2);
        display.setProgressVisible(ProgressBar::Bar2, false);
        // Reset zeroes both the float and the integer value, and hiding leaves both bars hidden,
        // Bar1 never having been shown here.
        QCOMPARE(form->ProgressBar2->floatValue(), 0.0f);
        QCOMPARE(form->ProgressBar2->value(), 0);
        QVERIFY(form->ProgressBar2->isHidden());
        QVERIFY(form->ProgressBar1->isHidden());
    }

    void progressBarsShowEveryStepOfALongRun() {
        // Maxima whose steps fall on exact halves and between them; the bar must show after
        // each advance what Value / Max gives when worked out anew.
        for (float max : {2000.0f, 3001.5f, 999.0f, 7.0f}) {
            FloatProgressBar bar;
            bar.setMax(max);
            // Runs three steps past the maximum so that the cap at a full bar is checked too.
            for (int i = 1; i <= static_cast<int>(max) + 3; ++i) {
                bar.advanceBy(1);
                // The expected value is the fraction recomputed from scratch, capped at 1 and
                // rounded to the nearest step of the integer maximum; for a maximum of 7, ten
                // steps give min(10 / 7, 1) = 1, which is the whole maximum.
                double fraction = std::min(static_cast<double>(bar.floatValue()) / max, 1.0);
                int expected = static_cast<int>(std::lround(fraction * bar.maximum()));
                QCOMPARE(bar.value(), expected);
            }
            // Reset brings the shown value back to 0 before the next maximum is tried.
            bar.reset();
            QCOMPARE(bar.value(), 0);
        }
    }

    void objectListShowsTheTableRows() {
        GroupObjects objects;
        // Builds the table one object at a time, telling the form after each add.
        for (int r = 1; r <= 2; ++r) {
            GroupObject object;
            // The first name is HULL padded with four NUL bytes to eight characters, the second is
            // padded with spaces.
            object.name = r == 1 ? std::string("HULL\0\0\0\0", 8) : "WING_L  ";
            object.offset = 1000 * r;
            objects.add(object);
            form->objectTableChanged(objects, r);
        }
        // The row's header values have not been read yet, so header value 9's cell is empty.
        QCOMPARE(form->ListView1->topLevelItem(0)->text(headerValueCell(9)), QString());
        // values is indexed from zero, so header value 9 sits at index 8; valuesRead makes the
        // table show the values.
        objects.row(1).values[9 - 1] = 42;
        objects.row(1).valuesRead = true;
        // Reporting row 1 again updates that row, and the table still holds two rows.
        form->objectTableChanged(objects, 1);
        QCOMPARE(form->ListView1->topLevelItemCount(), 2);
        QTreeWidgetItem* first = form->ListView1->topLevelItem(0);
        // The row number is shown right-aligned in two characters.
        QCOMPARE(first->text(0), QStringLiteral(" 1"));
        // The cell's data keeps the raw name with its NUL bytes, while its text shows them as
        // spaces.
        QCOMPARE(first->data(1, Form1::kObjectCellRole).toString(),
                 QString::fromLatin1("HULL\0\0\0\0", 8));
        QCOMPARE(first->text(1), QStringLiteral("HULL    "));
        QCOMPARE(first->text(2), QStringLiteral("1000"));
        QCOMPARE(first->text(headerValueCell(9)), QStringLiteral("42"));
        QCOMPARE(first->text(22), QString());
        QCOMPARE(form->ListView1->topLevelItem(1)->text(1), QStringLiteral("WING_L  "));
        QCOMPARE(form->ListView1->topLevelItem(1)->text(headerValueCell(9)), QString());

        // An empty object list removes every row but keeps all the columns.
        objects = GroupObjects();
        form->objectTableChanged(objects, 0);
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        QCOMPARE(form->ListView1->columnCount(), kObjectTableColumns);
    }

    // One option for each group from "Unknown" upwards, the highest of them chosen; the options
    // exclude one another.
    void theOptionsFollowTheGroupCount() {
        // With a count of 3, every option from index 1 up is enabled and index 1 is checked; index
        // 0 stays disabled.
        form->setLODoptions(3);
        for (int i = 0; i < kLodOptionCount; ++i) {
            QCOMPARE(form->Option1[i]->isEnabled(), i >= 1);
            QCOMPARE(form->Option1[i]->isChecked(), i == 1);
        }
        // Checking option 3 unchecks option 1, since the options exclude one another.
        form->Option1[3]->setChecked(true);
        QVERIFY(!form->Option1[1]->isChecked());
        // A count of 0 disables option 3 but leaves it checked.
        form->setLODoptions(0);
        QVERIFY(!form->Option1[3]->isEnabled());
        QVERIFY(form->Option1[3]->isChecked());
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(DisplayElementsTest)
#include "DisplayElementsTest.moc"
