// Saves screenshots of the splash and of the main window in its layouts and tabs, after opening
// and exporting the demo package, into build/screenshots/ for people to review; checks that
// each has the window's size.

#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/ui/support/ModalAnswer.h"
#include "ui/Form1.h"
#include "ui/PackPlanDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/TabControl.h"
#include "ui/TextureStrip.h"
#include "ui/frmSplash.h"

namespace pak {

namespace {

// Built from PAK_SOURCE_DIR, a macro the build must define, so the sample is read from the source
// tree; mainWindow and packFromGltf both open it.
const QString kSamplePackage = QStringLiteral(PAK_SOURCE_DIR "/samples/demo.pak");

// Pending events are processed first so that changes made just before the call, such as a new
// status text or a tab switch, are painted into the grab. QCOMPARE and QVERIFY2 return only from
// this helper, so a failed check here records a failure but lets the calling slot go on.
void save(QWidget& window, const QString& name) {
    QCoreApplication::processEvents();
    QPixmap shot = window.grab();
    QCOMPARE(shot.size(), window.size());
    // A name that repeats overwrites the earlier picture in the folder that initTestCase creates.
    QString path = QStringLiteral(PAK_SCREENSHOT_DIR "/") + name;
    QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Keeps the application from quitting when the last visible window closes, since each
        // slot's windows are destroyed when the slot returns.
        QApplication::setQuitOnLastWindowClosed(false);
        // mkpath also succeeds when the folder already exists, so repeated runs reuse it.
        QVERIFY(QDir().mkpath(QStringLiteral(PAK_SCREENSHOT_DIR)));
    }

    void splash() {
        frmSplash splash;
        splash.showCentred();
        save(splash, QStringLiteral("splash.png"));
    }

    void mainWindow() {
        // A fresh program folder per slot keeps one slot's exports out of another's windows and
        // screenshots.
        TempDir programFolder;
        Form1 form(programFolder.path());
        form.load();
        // Taken right after load and before any package is open, so it shows the compact layout's
        // empty state.
        save(form, QStringLiteral("window-compact.png"));
        // Status and status-bar texts far wider than the compact window, so the screenshot shows
        // how overflowing text is drawn.
        form.setStatus(
            "Cannot read /home/someone/Downloads/ship models/a very long folder "
            "name/demo.pak: the package is damaged");
        form.setStatusBarText("Exports go to /home/someone/Documents/PAK Viewer/ships");
        save(form, QStringLiteral("window-compact-long-status.png"));

        form.openPackage(kSamplePackage);
        QCOMPARE(form.header().objName, std::string("Demo Skiff"));
        QTest::mouseClick(form.cmdGo, Qt::LeftButton);
        // lastRun is read right after the click, so the export must have finished inside
        // mouseClick; its error text becomes the failure message.
        QVERIFY2(form.lastRun().finished, form.lastRun().error.c_str());
        QCOMPARE(form.lastRun().objects, 4);
        // The Debug item switches to the full layout, where the tabs at indexes 1 and 2 of SSTab1
        // can be shown.
        form.mnuFileDebug->trigger();
        QVERIFY(form.isFullLayout());
        save(form, QStringLiteral("window-full.png"));
        form.SSTab1->setCurrentIndex(1);
        save(form, QStringLiteral("tab-objects.png"));
        form.SSTab1->setCurrentIndex(2);
        save(form, QStringLiteral("tab-details.png"));

        // Triggering the action must create the preview, which the null check guards before both
        // grabs; the strip is grabbed on its own at its own size.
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
        // Checked on a freshly loaded window, before a package is open.
        QCOMPARE(form.mnuFile->font(), form.font());
        QCOMPARE(form.menuBar()->font(), form.font());
        form.openPackage(kSamplePackage);
        form.mnuFileExportGltf->trigger();
        // The export writes the model under the ships folder in a folder named after the package's
        // object name; its _lod0 file is then fed back to packing.
        const std::filesystem::path glb = form.shipsFolder() / "Demo Skiff" / "Demo Skiff_lod0.glb";
        QVERIFY(std::filesystem::exists(glb));
        QVERIFY2(form.statusBarText().endsWith(QStringLiteral("Demo Skiff_lod0.glb")),
                 qPrintable(form.statusBarText()));
        save(form, QStringLiteral("export-as-gltf.png"));

        // Packing goes to a new file in the temporary program folder, so the sample in the source
        // tree is never written.
        const std::filesystem::path packed = programFolder.path() / "packed.pak";
        QVERIFY(form.packFromGltf(glb, packed));
        // A successful pack also opens the result: the open path becomes packed, and the header is
        // read back from it.
        QCOMPARE(form.packagePath(), packed.string());
        QCOMPARE(form.header().objName, std::string("Demo Skiff"));
        // Feeding back the unchanged export keeps everything: 4 objects and 3 textures, the counts
        // the demo package holds.
        QCOMPARE(form.statusBarText(),
                 QStringLiteral("objects 4 kept, 0 replaced, 0 added, 0 removed; textures 3 kept, "
                                "0 replaced, 0 added -> ") +
                     QString::fromStdString(packed.string()));
        // The preview must show the reopened package and be visible, not only created.
        QVERIFY(form.preview() != nullptr && form.preview()->isVisible());
        save(form, QStringLiteral("pack-from-gltf.png"));
        save(*form.preview(), QStringLiteral("pack-from-gltf-preview.png"));

        // A model that cannot be packed leaves the open package and says why.
        QVERIFY(!form.packFromGltf(programFolder.path() / "missing.glb",
                                   programFolder.path() / "other.pak"));
        // After the failure, packed is still the open package and other.pak was not created.
        QCOMPARE(form.packagePath(), packed.string());
        QVERIFY(form.statusBarText().startsWith(QStringLiteral("Not packed: ")));
        QVERIFY(!std::filesystem::exists(programFolder.path() / "other.pak"));
    }

    // File > Pack from glTF... shows the plan first: Cancel writes nothing and asks nothing,
    // Pack asks where the package goes and writes what the plan said; a model that cannot be
    // packed is said in a message box.
    void packPlanDialog() {
        TempDir programFolder;
        Form1 form(programFolder.path());
        form.load();
        form.openPackage(kSamplePackage);
        form.mnuFileExportGltf->trigger();
        const std::filesystem::path glb = form.shipsFolder() / "Demo Skiff" / "Demo Skiff_lod0.glb";
        QVERIFY(std::filesystem::exists(glb));
        const std::filesystem::path packed = programFolder.path() / "planned.pak";
        // askWhere stands in for the save question and always answers packed; asked counts its
        // calls, so Cancel can be shown never to reach it.
        int asked = 0;
        auto askWhere = [&]() -> std::optional<std::filesystem::path> {
            ++asked;
            return packed;
        };
        // Every path under the program folder, sorted so that two listings compare equal whatever
        // order the iterator walks in.
        auto filesBelow = [&] {
            std::vector<std::string> names;
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(programFolder.path())) {
                names.push_back(entry.path().string());
            }
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> before = filesBelow();

        QString plan;
        // Builds the handler ModalAnswer receives: plan is captured by reference and pack by
        // value. The handler reads the plan text, saves a screenshot named after the choice, then
        // clicks Pack or Cancel. Any other modal fails the qobject_cast check.
        auto answerWith = [&](bool pack) {
            return [&plan, pack](QWidget* modal) {
                auto* dialog = qobject_cast<PackPlanDialog*>(modal);
                QVERIFY(dialog != nullptr);
                plan = dialog->planText->toPlainText();
                save(*dialog, pack ? QStringLiteral("pack-plan.png")
                                   : QStringLiteral("pack-plan-cancel.png"));
                (pack ? dialog->packButton : dialog->cancelButton)->click();
            };
        };
        {
            // Each ModalAnswer is scoped to one call; answered() of 1 shows the plan dialog came
            // up exactly once.
            ModalAnswer answer(answerWith(false));
            QVERIFY(!form.packFromGltfWithPlan(glb, askWhere));
            QCOMPARE(answer.answered(), 1);
        }
        QCOMPARE(asked, 0);
        QCOMPARE(filesBelow(), before);
        // Only the start is pinned: one kept line per object, then the texture lines.
        QVERIFY2(plan.startsWith(QStringLiteral("kept HULL\nkept WING_L\nkept WING_R\nkept "
                                                "ENGINES\ntexture HULL.PCX kept\n")),
                 qPrintable(plan));

        {
            ModalAnswer answer(answerWith(true));
            QVERIFY(form.packFromGltfWithPlan(glb, askWhere));
            QCOMPARE(answer.answered(), 1);
        }
        QCOMPARE(asked, 1);
        QVERIFY(std::filesystem::exists(packed));
        // The status bar's summary is the plan's last line, with where the package went.
        const QString summary = plan.section(QLatin1Char('\n'), -1);
        QCOMPARE(form.statusBarText(),
                 summary + QStringLiteral(" -> ") + QString::fromStdString(packed.string()));

        ShownMessage shown;
        {
            ModalAnswer answer(readMessage(shown));
            // A missing model must fail in a message box before the save question, so asked stays
            // at 1.
            QVERIFY(!form.packFromGltfWithPlan(programFolder.path() / "missing.glb", askWhere));
            QCOMPARE(answer.answered(), 1);
        }
        QVERIFY2(shown.text.startsWith(QStringLiteral("Not packed: ")), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral("missing.glb")), qPrintable(shown.text));
        QCOMPARE(asked, 1);
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
