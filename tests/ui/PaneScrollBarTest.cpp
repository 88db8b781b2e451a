/*
 * Checks that PaneScrollBar paints exactly the pixels of a stock vertical QScrollBar with the same
 * size, range, page step and value. Each data row gives a range and a position. For each row the
 * loop compares grabs at several heights, repeating one height. Between comparisons it grabs the
 * pane bar in another state, so that each comparison follows a paint of different content.
 */
#include <QScrollBar>
#include <QTest>

#include "ui/PaneScrollBar.h"

namespace pak {

namespace {

// The width, page step 20 and order of steps are the same for both bars. The range is set before
// the value because QScrollBar clamps a value to the range it has at that moment.
void configure(QScrollBar& bar, int maximum, int value, int height) {
    bar.resize(14, height);
    bar.setRange(0, maximum);
    bar.setPageStep(20);
    bar.setValue(value);
}

}  // namespace

class PaneScrollBarTest : public QObject {
    Q_OBJECT

  private slots:
    void looksAsTheStockBar_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("nothing to scroll") << 0 << 0;
        QTest::newRow("a little to scroll, at the start") << 10 << 0;
        QTest::newRow("a little to scroll, at the end") << 10 << 10;
        QTest::newRow("much to scroll, at the start") << 1000 << 0;
        QTest::newRow("in the middle") << 1000 << 500;
        QTest::newRow("at the end") << 1000 << 1000;
    }
    void looksAsTheStockBar() {
        QFETCH(int, maximum);
        QFETCH(int, value);
        PaneScrollBar pane;
        // Drawn again from its kept picture of the groove, and anew after another size or look.
        for (int height : {308, 308, 200, 308}) {
            QScrollBar stock(Qt::Vertical);
            configure(stock, maximum, value, height);
            configure(pane, maximum, value, height);
            QCOMPARE(pane.grab().toImage(), stock.grab().toImage());
            // Range 3 at value 1 differs from every data row, so the next round's grab cannot
            // match merely by repeating this paint.
            configure(pane, 3, 1, height);
            pane.grab();
        }
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(PaneScrollBarTest)
#include "PaneScrollBarTest.moc"
