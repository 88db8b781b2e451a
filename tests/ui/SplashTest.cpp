
/*
 * Tests the splash window: its frameless, centred geometry and the placement of its labels over
 * the logo, and the logo resource's format, size and darkness. Further slots pin which keys and
 * clicks make it emit left and hide, and check that startViewer opens the main window on the first
 * leave only. Each slot builds and shows its own frmSplash, and a QSignalSpy on left counts
 * leaves. clickAt aims at window coordinates, so whichever child lies on top takes the click.
 */
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "tests/support/TempDir.h"
#include "ui/Form1.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"

namespace pak {

class SplashTest : public QObject {
    Q_OBJECT

  private:
    // Clicks the splash where a user would, at `point` of the window: the widget under it
    // receives the click.
    static void clickAt(frmSplash& splash, QPoint point) {
        // childAt returns the topmost child, so a label lying over the logo gets the click instead
        // of the logo; null means no child is at that point.
        QWidget* target = splash.childAt(point);
        QVERIFY(target != nullptr);
        // mouseClick expects coordinates in the target's own space, hence mapFrom.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&splash, point));
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void showsTheLogoUnderTheLabels() {
        frmSplash splash;
        splash.showCentred();
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // Sizes and rectangles are pinned to exact pixels, so any layout change must update them
        // here.
        QCOMPARE(splash.size(), QSize(318, 324));
        QPoint screenCentre = splash.screen()->availableGeometry().center();
        // A tolerance of 2 allows for rounding when the available area has odd dimensions.
        QVERIFY((splash.geometry().center() - screenCentre).manhattanLength() <= 2);
        // Frame1 sits at y -8 and is one pixel wider than the window, so label rectangles are in
        // Frame1's coordinates and go through mapTo before childAt.
        QCOMPARE(splash.Frame1->geometry(), QRect(0, -8, 319, 333));
        QCOMPARE(splash.imgLogo->geometry(), QRect(8, 16, 300, 304));
        QCOMPARE(splash.imgLogo->pixmap().size(), QSize(300, 304));
        QCOMPARE(splash.lblCompanyProduct[0]->text(), QStringLiteral("Zarnith: The Velmar"));
        QCOMPARE(splash.lblCompanyProduct[1]->text(), QStringLiteral("Krellix"));
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("v1.2"));
        QCOMPARE(splash.lblVersion->geometry(), QRect(120, 280, 57, 17));
        for (QLabel* label :
             {splash.lblCompanyProduct[0], splash.lblCompanyProduct[1], splash.lblVersion}) {
            // Each label must lie inside the logo and be the child found at its own centre, so no
            // other widget covers it.
            QVERIFY2(splash.imgLogo->geometry().contains(label->geometry()),
                     qPrintable(label->text()));
            QCOMPARE(splash.childAt(splash.Frame1->mapTo(&splash, label->geometry().center())),
                     label);
        }
        // After a short wait the splash must still be shown, so it does not hide on its own within
        // that time.
        QTest::qWait(50);
        QVERIFY(splash.isVisible());
    }

    void theLogoIsADarkJpegOfTheRightSize() {
        QImageReader reader(QStringLiteral(":/resources/logo.jpg"));
        // format() reports the detected format, so a differently encoded file under this name
        // fails.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QImage logo = reader.read();
        QCOMPARE(logo.size(), QSize(300, 304));
        // White labels must read on it: the picture is dark overall and black behind the
        // title at the top.
        double sum = 0;
        double titleSum = 0;
        for (int y = 0; y < logo.height(); ++y) {
            for (int x = 0; x < logo.width(); ++x) {
                int grey = qGray(logo.pixel(x, y));
                sum += grey;
                // The first 30 rows are the title band.
                if (y < 30) {
                    titleSum += grey;
                }
            }
        }
        // Mean grey on 0..255 over 300*304 pixels for the whole picture and over 300*30 for the
        // band: a uniform grey of 59 passes the first check, 60 fails it.
        QVERIFY(sum / (300 * 304) < 60);
        QVERIFY(titleSum / (300 * 30) < 20);
    }

    void keysThatMakeACharacterLeadOn_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("leads");
        // leads means one left signal and a hidden splash; false means neither.
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true;
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << true;
        QTest::newRow("arrow") << int(Qt::Key_Left) << false;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << false;
    }
    void keysThatMakeACharacterLeadOn() {
        QFETCH(int, key);
        QFETCH(bool, leads);
        frmSplash splash;
        splash.showCentred();
        QSignalSpy left(&splash, &frmSplash::left);
        // The table stores the key as int, so it is cast back for keyClick.
        QTest::keyClick(&splash, static_cast<Qt::Key>(key));
        QCOMPARE(left.count(), leads ? 1 : 0);
        QCOMPARE(splash.isVisible(), !leads);
    }

    void onlyAClickOnTheLogoLeadsOn() {
        frmSplash splash;
        splash.showCentred();
        QSignalSpy left(&splash, &frmSplash::left);
        QLabel* title = splash.lblCompanyProduct[0];
        clickAt(splash, splash.Frame1->mapTo(&splash, title->geometry().center()));
        clickAt(splash, splash.Frame1->mapTo(&splash, splash.lblVersion->geometry().center()));
        // A right click on the logo itself does not lead on either.
        QTest::mouseClick(splash.imgLogo, Qt::RightButton, {}, QPoint(150, 150));
        QCOMPARE(left.count(), 0);
        QVERIFY(splash.isVisible());

        // Point (150,160) of Frame1 is window point (150,152) and logo point (142,144); the test
        // expects it to hit the logo and not a label.
        clickAt(splash, splash.Frame1->mapTo(&splash, QPoint(150, 160)));
        QCOMPARE(left.count(), 1);
        QVERIFY(!splash.isVisible());
    }

    void leadsToTheMainWindowOnce() {
        TempDir programFolder;
        std::unique_ptr<Form1> mainWindow;
        frmSplash splash;
        // Before any key is pressed, startViewer leaves mainWindow null.
        startViewer(splash, mainWindow, programFolder.path());
        QVERIFY(splash.isVisible());
        QVERIFY(mainWindow == nullptr);
        QTest::keyClick(&splash, Qt::Key_Space);
        QVERIFY(!splash.isVisible());
        QVERIFY(mainWindow != nullptr);
        QVERIFY(mainWindow->isVisible());
        QVERIFY(!mainWindow->isFullLayout());
        // Opening the main window creates the ships folder under the program folder.
        QVERIFY(std::filesystem::is_directory(programFolder.path() / "ships"));
        Form1* first = mainWindow.get();
        // A second Space on the hidden splash must not replace the window, so the pointer stays
        // the same.
        QTest::keyClick(&splash, Qt::Key_Space);
        QCOMPARE(mainWindow.get(), first);
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
