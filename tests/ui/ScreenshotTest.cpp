// Saves screenshots of the splash and of the main window in its layouts and tabs, after opening
// and exporting the demo package, into build/screenshots/ for people to review; checks that
// each has the window's size.

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "tests/support/TempDir.h"
#include "ui/Form1.h"
#include "ui/PreviewWindow.h"
#include "ui/TabControl.h"
#include "ui/TextureStrip.h"
#include "ui/frmSplash.h"

namespace {

const QString kSamplePackage = QStringLiteral(PAK_SOURCE_DIR "/samples/demo.pak");

void save(QWidget& window, const QString& name) {
    QCoreApplication::processEvents();
    QPixmap shot = window.grab();
    QCOMPARE(shot.size(), window.size());
    QString path = QStringLiteral(PAK_SCREENSHOT_DIR "/") + name;
    QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QDir().mkpath(QStringLiteral(PAK_SCREENSHOT_DIR)));
    }

    void splash() {
        frmSplash splash;
        splash.showCentred();
        save(splash, QStringLiteral("splash.png"));
    }

    void mainWindow() {
        TempDir programFolder;
        Form1 form(programFolder.path());
        form.load();
        save(form, QStringLiteral("window-compact.png"));
        form.setStatus(
            "Cannot read /home/someone/Downloads/ship models/a very long folder "
            "name/demo.pak: the package is damaged");
        form.setStatusBarText("Exports go to /home/someone/Documents/PAK Viewer/ships");
        save(form, QStringLiteral("window-compact-long-status.png"));

        form.openPackage(kSamplePackage);
        QCOMPARE(form.header().objName, std::string("Demo Skiff"));
        QTest::mouseClick(form.cmdGo, Qt::LeftButton);
        QVERIFY2(form.lastRun().finished, form.lastRun().error.c_str());
        QCOMPARE(form.lastRun().objects, 4);
        form.mnuFileDebug->trigger();
        QVERIFY(form.isFullLayout());
        save(form, QStringLiteral("window-full.png"));
        form.SSTab1->setCurrentIndex(1);
        save(form, QStringLiteral("tab-objects.png"));
        form.SSTab1->setCurrentIndex(2);
        save(form, QStringLiteral("tab-details.png"));

        form.mnuViewPreview->trigger();
        PreviewWindow* preview = form.preview();
        QVERIFY(preview != nullptr);
        save(*preview, QStringLiteral("preview.png"));
        save(*preview->textureStrip(), QStringLiteral("texture-strip.png"));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
