// Saves screenshots of the splash and of the main window in its layouts and tabs, after opening
// and exporting the demo package, into build/screenshots/ for people to review; checks that
// each has the window's size.

#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "tests/support/TempDir.h"
#include "ui/Form1.h"
#include "ui/PreviewWindow.h"
#include "ui/TabControl.h"
#include "ui/TextureStrip.h"
#include "ui/frmSplash.h"

namespace pak {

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

    // File > Pack from glTF... after File > Export as glTF...: the new package is opened and
    // shown, the status bar says what the packing did, and the menus share the window's font.
    void packFromGltf() {
        TempDir programFolder;
        Form1 form(programFolder.path());
        form.load();
        QCOMPARE(form.mnuFile->font(), form.font());
        QCOMPARE(form.menuBar()->font(), form.font());
        form.openPackage(kSamplePackage);
        form.mnuFileExportGltf->trigger();
        const std::filesystem::path glb = form.shipsFolder() / "Demo Skiff" / "Demo Skiff_lod0.glb";
        QVERIFY(std::filesystem::exists(glb));
        QVERIFY2(form.statusBarText().endsWith(QStringLiteral("Demo Skiff_lod0.glb")),
                 qPrintable(form.statusBarText()));
        save(form, QStringLiteral("export-as-gltf.png"));

        const std::filesystem::path packed = programFolder.path() / "packed.pak";
        QVERIFY(form.packFromGltf(glb, packed));
        QCOMPARE(form.packagePath(), packed.string());
        QCOMPARE(form.header().objName, std::string("Demo Skiff"));
        QCOMPARE(form.statusBarText(),
                 QStringLiteral("objects 4 kept, 0 replaced, 0 added, 0 removed; textures 3 kept, "
                                "0 replaced, 0 added -> ") +
                     QString::fromStdString(packed.string()));
        QVERIFY(form.preview() != nullptr && form.preview()->isVisible());
        save(form, QStringLiteral("pack-from-gltf.png"));
        save(*form.preview(), QStringLiteral("pack-from-gltf-preview.png"));

        // A model that cannot be packed leaves the open package and says why.
        QVERIFY(!form.packFromGltf(programFolder.path() / "missing.glb",
                                   programFolder.path() / "other.pak"));
        QCOMPARE(form.packagePath(), packed.string());
        QVERIFY(form.statusBarText().startsWith(QStringLiteral("Not packed: ")));
        QVERIFY(!std::filesystem::exists(programFolder.path() / "other.pak"));
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
