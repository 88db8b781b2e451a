
#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "ui/LogPane.h"

namespace pak {

namespace {

constexpr int kCapacity = LogPane::kCapacity;

// Fills `pane` with appended lines up to `length` characters of pane text.
void fillTo(LogPane& pane, int length) {
    while (pane.length() + 100 + 2 <= length) {
        pane.appendLine(QString(100, QLatin1Char('x')));
    }
    int rest = length - pane.length();
    QVERIFY(rest >= 2);
    pane.appendLine(QString(rest - 2, QLatin1Char('y')));
    QCOMPARE(pane.length(), length);
}

// The parts of a widget that paint events have painted.
class PaintedArea : public QObject {
  public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion painted;
};

// Appends a line as the window does: the line, then the paint of what changed that the window
// makes at a frame (Form1::paintChanges), then an event pump.
void appendAndRepaint(LogPane& pane, const QString& line) {
    pane.appendLine(line);
    pane.updateScrollRange();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(pane.window(), QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// What the screen shows of a top-level `widget`, against what a full repaint of it draws.
void compareShownWithFullRepaint(QWidget& widget) {
    QImage shown = QGuiApplication::primaryScreen()->grabWindow(widget.winId()).toImage();
    QImage repainted = widget.grab().toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             repainted.convertToFormat(QImage::Format_RGB32));
}

}  // namespace

class LogPaneTest : public QObject {
    Q_OBJECT

  private slots:
    // A blinking text cursor would repaint the pane at moments of its own.
    void initTestCase() { QApplication::setCursorFlashTime(0); }

    void appendedLinesEndWithCrLf() {
        LogPane pane;
        pane.appendLine(QStringLiteral("Object name:Tugger"));
        pane.appendLine(QString());
        pane.appendLine(QStringLiteral("No of object groups: 3"));
        QCOMPARE(pane.text(),
                 QStringLiteral("Object name:Tugger\r\n\r\nNo of object groups: 3\r\n"));
        QCOMPARE(pane.length(), pane.text().size());
        pane.clearText();
        QCOMPARE(pane.text(), QString());
        QCOMPARE(pane.length(), 0);
    }

    void keepsNulCharactersOfNamesButDoesNotShowThem() {
        LogPane pane;
        pane.show();
        pane.appendLine(QString::fromLatin1("\0\0HULL\0\0", 8));
        QCOMPARE(pane.text(), QString::fromLatin1("\0\0HULL\0\0\r\n", 10));
        auto colourAt = [&pane](int position) {
            QTextCursor cursor(pane.document());
            cursor.setPosition(position + 1);  // the format of the character before
            return cursor.charFormat().foreground().color();
        };
        QCOMPARE(colourAt(0).alpha(), 0);
        QVERIFY(colourAt(2).alpha() != 0);
        QCOMPARE(colourAt(6).alpha(), 0);
        // Typed text shows, even where it follows a NUL.
        QTest::keyClicks(&pane, QStringLiteral("t"));
        QCOMPARE(pane.text(), QString::fromLatin1("t\0\0HULL\0\0\r\n", 11));
        QVERIFY(colourAt(0).alpha() != 0);
    }

    void appendsAreCutAtTheCapacity_data() {
        QTest::addColumn<int>("freeBefore");
        QTest::addColumn<QString>("expectedTail");
        // A 20-character line: what of it and its CR LF still fits.
        QTest::newRow("5 free: 5 characters, no line end") << 5 << QStringLiteral("ABCDE");
        QTest::newRow("21 free: the line and a lone CR")
            << 21 << QStringLiteral("ABCDEFGHIJKLMNOPQRST\r");
        QTest::newRow("22 free: the whole line")
            << 22 << QStringLiteral("ABCDEFGHIJKLMNOPQRST\r\n");
        QTest::newRow("full: nothing") << 0 << QString();
    }
    void appendsAreCutAtTheCapacity() {
        QFETCH(int, freeBefore);
        QFETCH(QString, expectedTail);
        LogPane pane;
        fillTo(pane, kCapacity - freeBefore);
        QString before = pane.text();
        pane.appendLine(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QCOMPARE(pane.text(), before + expectedTail);
        QCOMPARE(pane.length(), std::min(kCapacity, static_cast<int>(before.size() + 22)));
    }

    void typedTextStaysAndTheNextLineFollowsIt() {
        LogPane pane;
        pane.show();
        pane.appendLine(QStringLiteral("first"));
        pane.moveCursor(QTextCursor::End);
        QTest::keyClicks(&pane, QStringLiteral("typed"));
        QTest::keyClick(&pane, Qt::Key_Return);
        QTest::keyClicks(&pane, QStringLiteral("by hand"));
        pane.appendLine(QStringLiteral("second"));
        QCOMPARE(pane.text(), QStringLiteral("first\r\ntyped\r\nby handsecond\r\n"));
    }

    void typingStopsAtTheCapacity() {
        LogPane pane;
        pane.show();
        fillTo(pane, kCapacity - 3);
        pane.moveCursor(QTextCursor::End);
        QTest::keyClicks(&pane, QStringLiteral("abcdef"));
        QCOMPARE(pane.length(), kCapacity);
        QVERIFY(pane.text().endsWith(QStringLiteral("\r\nabc")));
        // Deleting makes room again; a line break needs two characters of it.
        QTest::keyClick(&pane, Qt::Key_Backspace);
        QTest::keyClick(&pane, Qt::Key_Return);
        QCOMPARE(pane.length(), kCapacity - 1);
        QTest::keyClick(&pane, Qt::Key_Backspace);
        QTest::keyClick(&pane, Qt::Key_Return);
        QCOMPARE(pane.length(), kCapacity);
        QVERIFY(pane.text().endsWith(QStringLiteral("\r\na\r\n")));
    }

    void pastedTextIsCutAtTheCapacity() {
        struct Case {
            int room;
            QString pasted;
            int lengthAfter;
            QString endAfter;
        };
        const Case cases[] = {
            // "12" and the line break fill it; "34" does not fit.
            {4, QStringLiteral("12\n34"), kCapacity, QStringLiteral("\r\n12\r\n")},
            // A line break is never split: with room for three, "ab" goes in and the break does
            // not.
            {3, QStringLiteral("ab\ncd"), kCapacity - 1, QStringLiteral("\r\nab")},
        };
        for (const Case& c : cases) {
            LogPane pane;
            pane.show();
            fillTo(pane, kCapacity - c.room);
            pane.moveCursor(QTextCursor::End);
            QGuiApplication::clipboard()->setText(c.pasted);
            pane.paste();
            QCOMPARE(pane.length(), c.lengthAfter);
            QVERIFY2(pane.text().endsWith(c.endAfter), qPrintable(c.pasted));
        }
    }

    void showsTheBeginningAfterAnAppend() {
        LogPane pane;
        pane.resize(200, 100);
        pane.show();
        for (int i = 0; i < 200; ++i) {
            pane.appendLine(QStringLiteral("line %1").arg(i));
        }
        QCoreApplication::processEvents();
        QVERIFY(pane.verticalScrollBar()->maximum() > 0);
        QCOMPARE(pane.verticalScrollBar()->value(), 0);
        QCOMPARE(pane.textCursor().position(), 0);
        pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
        pane.appendLine(QStringLiteral("newest"));
        QCoreApplication::processEvents();
        QCOMPARE(pane.verticalScrollBar()->value(), 0);
    }

    void theScrollBarFollowsABatchOfAppendsOnce() {
        LogPane pane;
        pane.resize(200, 100);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        int rangeChanges = 0;
        connect(pane.verticalScrollBar(), &QScrollBar::rangeChanged, [&] { ++rangeChanges; });
        for (int i = 0; i < 100; ++i) {
            pane.appendLine(QStringLiteral("line %1").arg(i));
        }
        QCOMPARE(rangeChanges, 0);
        QCOMPARE(pane.verticalScrollBar()->maximum(), 0);
        pane.updateScrollRange();
        QCOMPARE(rangeChanges, 1);
        const int maximum = pane.verticalScrollBar()->maximum();
        QVERIFY(maximum > 0);
        QCoreApplication::processEvents();
        QCOMPARE(rangeChanges, 1);
        // Without being asked, the pane catches up when the event loop runs.
        for (int i = 0; i < 10; ++i) {
            pane.appendLine(QStringLiteral("more %1").arg(i));
        }
        QCoreApplication::processEvents();
        QCOMPARE(rangeChanges, 2);
        QCOMPARE(pane.verticalScrollBar()->maximum(), maximum + 10);
    }

    void appendsRepaintOnlyWhatTheyChange() {
        LogPane pane;
        pane.resize(200, 100);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        const int lineHeight = pane.fontMetrics().lineSpacing();

        // A line within the view repaints itself and the line before it, not the view.
        appendAndRepaint(pane, QStringLiteral("first"));
        PaintedArea view(pane.viewport());
        appendAndRepaint(pane, QString::fromLatin1("HULL\0\0\0\0", 8));
        QVERIFY(!view.painted.isEmpty());
        QVERIFY(view.painted.boundingRect().height() <= 3 * lineHeight);
        QVERIFY(view.painted.boundingRect().height() < pane.viewport()->height() / 2);
        compareShownWithFullRepaint(pane);

        // Below the view nothing of the text repaints.
        for (int i = 0; i < 300; ++i) {
            appendAndRepaint(pane, QStringLiteral("line %1").arg(i));
        }
        compareShownWithFullRepaint(pane);
        view.painted = QRegion();
        appendAndRepaint(pane, QStringLiteral("below the view"));
        QVERIFY(view.painted.isEmpty());
        compareShownWithFullRepaint(pane);

        // Other changes still show: the user scrolls, and the next append shows the beginning.
        pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        appendAndRepaint(pane, QStringLiteral("newest"));
        QCOMPARE(pane.verticalScrollBar()->value(), 0);
        compareShownWithFullRepaint(pane);
    }

    void aPaneFilledWhileHiddenShowsItsLinesWhenShown() {
        LogPane shownAllAlong;
        LogPane hidden;
        for (LogPane* pane : {&shownAllAlong, &hidden}) {
            pane->resize(200, 100);
        }
        shownAllAlong.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shownAllAlong));
        for (int i = 0; i < 300; ++i) {
            appendAndRepaint(shownAllAlong, QStringLiteral("line %1").arg(i));
            appendAndRepaint(hidden, QStringLiteral("line %1").arg(i));
        }
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        // The lines that waited come before the next one, in the document itself.
        for (LogPane* pane : {&shownAllAlong, &hidden}) {
            appendAndRepaint(*pane, QStringLiteral("after showing"));
        }
        QCOMPARE(hidden.toPlainText(), shownAllAlong.toPlainText());
        QCOMPARE(hidden.verticalScrollBar()->maximum(),
                 shownAllAlong.verticalScrollBar()->maximum());
        compareShownWithFullRepaint(hidden);
        hidden.verticalScrollBar()->setValue(hidden.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Scrolled to the end, the view reaches the last line.
        QTextBlock bottom =
            hidden.cursorForPosition(QPoint(5, hidden.viewport()->height() - 5)).block();
        QCOMPARE(bottom.blockNumber(), hidden.document()->blockCount() - 1);
    }

    void aWrappedAppendShowsWhole() {
        LogPane pane;
        pane.resize(120, 100);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        appendAndRepaint(pane, QStringLiteral("short"));
        appendAndRepaint(pane, QStringLiteral("a line far too long for the pane, wrapped twice"));
        appendAndRepaint(pane, QStringLiteral("after"));
        compareShownWithFullRepaint(pane);
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
