
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "ui/LogPane.h"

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

}  // namespace

class LogPaneTest : public QObject {
    Q_OBJECT

  private slots:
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
        LogPane pane;
        pane.show();
        fillTo(pane, kCapacity - 4);
        pane.moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(QStringLiteral("12\n34"));
        pane.paste();
        // "12" and the line break fill it; "34" does not fit.
        QCOMPARE(pane.length(), kCapacity);
        QVERIFY(pane.text().endsWith(QStringLiteral("\r\n12\r\n")));
        QCOMPARE(fitTypedText(QStringLiteral("ab\ncd"), 3), QStringLiteral("ab"));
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
};

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
