// FramePacer: one paint and one event pump a frame however often it is ticked, and a flush that
// paints at once; timed by a clock that the test moves.

#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "tests/ui/support/SteppingClock.h"
#include "ui/FramePacer.h"

namespace pak {

using namespace std::chrono_literals;

namespace {

// A pacer whose work writes itself down as "paint@T" and "events@T", T in milliseconds of the
// test's clock.
struct LoggedPacer {
    // Declared before pacer, like log, so both exist when pacer's initialiser uses time.clock()
    // and the lambdas.
    SteppingClock time{0ms};
    std::vector<std::string> log;
    FramePacer pacer{[this] { log.push_back("paint@" + std::to_string(now())); },
                     [this] { log.push_back("events@" + std::to_string(now())); }, time.clock()};

    long long now() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.now().time_since_epoch())
            .count();
    }
    // Moves the clock to the absolute time ms before ticking, so the ticks in each row are listed
    // in rising order.
    void tickAt(int ms) {
        time.advance(std::chrono::milliseconds(ms - now()));
        pacer.tick();
    }
};

QStringList toStrings(const std::vector<std::string>& log) {
    QStringList list;
    for (const std::string& entry : log) {
        list << QString::fromStdString(entry);
    }
    return list;
}

}  // namespace

class FramePacerTest : public QObject {
    Q_OBJECT

  private slots:
    // The rows show a frame time of 16 ms: ticks at 0, 15 and 16 give frames at 0 and 16.
    void aFrameFallsOnTheFirstTickAFrameTimeAfterTheLast_data() {
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("the first tick") << QList<int>{40} << QList<int>{40};
        QTest::newRow("ticks within a frame time") << QList<int>{0, 1, 8, 15} << QList<int>{0};
        QTest::newRow("a frame time later")
            << QList<int>{0, 15, 16, 31, 32} << QList<int>{0, 16, 32};
        // Ticks at 0, 10 and 20 give a frame at 20, since 20 − 0 ≥ 16; the tick at 30 is only 10
        // ms after that frame.
        QTest::newRow("counted from the last frame, not the last tick")
            << QList<int>{0, 10, 20, 30, 40, 50} << QList<int>{0, 20, 40};
        QTest::newRow("after a pause") << QList<int>{0, 500, 501, 516} << QList<int>{0, 500, 516};
    }
    void aFrameFallsOnTheFirstTickAFrameTimeAfterTheLast() {
        QFETCH(QList<int>, ticks);
        QFETCH(QList<int>, frames);
        LoggedPacer paced;
        for (int at : ticks) {
            paced.tickAt(at);
        }
        QStringList expected;
        for (int at : frames) {
            expected << QStringLiteral("paint@%1").arg(at) << QStringLiteral("events@%1").arg(at);
        }
        QCOMPARE(toStrings(paced.log), expected);
        QCOMPARE(paced.pacer.frames(), frames.size());
    }

    // The flush paints at 5 without pumping events and without counting a frame; the tick at 10
    // still measures from the frame at 0, so the next frame falls at 16.
    void aFlushPaintsAtOnceAndLeavesTheFramesWhereTheyFall() {
        LoggedPacer paced;
        paced.tickAt(0);
        paced.time.advance(5ms);
        paced.pacer.flush();
        paced.tickAt(10);
        paced.tickAt(16);
        QCOMPARE(toStrings(paced.log),
                 (QStringList{"paint@0", "events@0", "paint@5", "paint@16", "events@16"}));
        QCOMPARE(paced.pacer.frames(), 2);
    }

    // The events callback ticks again from inside the frame, and that tick must not start a second
    // paint.
    void aTickFromTheFramesOwnEventsFallsInThatFrame() {
        SteppingClock time(0ms);
        int paints = 0;
        int events = 0;
        FramePacer* self = nullptr;
        FramePacer pacer([&] { ++paints; },
                         [&] {
                             ++events;
                             self->tick();
                         },
                         time.clock());
        // Set after construction, because the events lambda needs the pacer's address.
        self = &pacer;
        pacer.tick();
        QCOMPARE(paints, 1);
        QCOMPARE(events, 1);
    }

    // The new clock reads 0, before the frame at 100. The first tick on it still gives a frame,
    // and a second tick at the same instant does not.
    void aNewClockStartsWithAFrame() {
        LoggedPacer paced;
        paced.tickAt(100);
        // A clock whose time lies before the last frame.
        SteppingClock other(0ms);
        paced.pacer.setClock(other.clock());
        paced.pacer.tick();
        paced.pacer.tick();
        QCOMPARE(paced.pacer.frames(), 2);
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(FramePacerTest)
#include "FramePacerTest.moc"
