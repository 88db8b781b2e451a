// What the window tells the user, and what it lets the user do, around opening and exporting:
// failed openings, the state after a refused package, the panes' font, the tab strip, the object
// table, the menu during an export, the status bar after an export, and the ways to open a
// package and to reach the exported files.

#include <QDesktopServices>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "model/PakInfo.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RawHeader.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/AtPump.h"
#include "tests/ui/support/ModalAnswer.h"
#include "tests/ui/support/UrlCatcher.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/ElidedLabel.h"
#include "ui/FloatProgressBar.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/TabControl.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"

namespace pak {

namespace {

// Same demo sample as the screenshot test, resolved through PAK_SOURCE_DIR.
const QString kDemo = QStringLiteral(PAK_SOURCE_DIR "/samples/demo.pak");

// True once any of Option1's radio buttons is enabled; an empty Option1 gives false.
bool anyOptionEnabled(const Form1& form) {
    for (QRadioButton* option : form.Option1) {
        if (option->isEnabled()) {
            return true;
        }
    }
    return false;
}

// Events are processed first so that a state change just made is painted. Only the tab's rectangle
// is grabbed, so two images compare one tab.
QImage tabImage(TabControl* tabs, int index) {
    QCoreApplication::processEvents();
    return tabs->tabBar()->grab(tabs->tabBar()->tabRect(index)).toImage();
}

// Sends the enter and drop events straight to the form at its centre, with no real drag. If the
// form does not accept the enter event, the drop is never sent, so a refused drop leaves the form
// as it was.
void drop(Form1& form, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) {
        return;
    }
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &dropped);
}

}  // namespace

class WindowFeedbackTest : public QObject {
    Q_OBJECT

  private:
    // Both are recreated before every slot by init and released after it by cleanup.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

    // Lays out the header fields as file bytes in the slot's folder and returns the path in the
    // form openPackage takes.
    QString writePackage(const std::string& name, const RawHeader& raw) {
        const std::string path = dir->file(name);
        builder::writeFile(path, layOut(raw));
        return QString::fromStdString(path);
    }
    // Checks that the open succeeded, so a dead Go seen later comes from what followed and not
    // from a failed start.
    void openDemo() {
        form->openPackage(kDemo);
        QVERIFY(form->cmdGo->isEnabled());
        QVERIFY(anyOptionEnabled(*form));
    }
    void exportDemo() {
        QTest::mouseClick(form->cmdGo, Qt::LeftButton);
        // The run's error text is printed if it did not finish.
        QVERIFY2(form->lastRun().finished, form->lastRun().error.c_str());
    }
    // Go does nothing now: no bar, no folder written.
    void verifyGoIsDead() {
        QVERIFY(!form->cmdGo->isEnabled());
        QVERIFY(!anyOptionEnabled(*form));
        QTest::mouseClick(form->cmdGo, Qt::LeftButton);
        QVERIFY(form->ProgressBar1->isHidden());
        // is_empty needs the ships folder to exist; the click on the disabled Go must neither show
        // ProgressBar1 nor write there.
        QVERIFY(std::filesystem::is_empty(form->shipsFolder()));
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void aFailedOpenSaysWhatFailedAndDisablesGo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("statusBar");
        // The expected texts name the package by its file name only, not its folder.
        QTest::newRow("missing") << "missing.pak"
                                 << "Cannot open missing.pak: No such file or directory";
        QTest::newRow("a folder") << "folder.pak"
                                  << "Cannot open folder.pak: not a regular file";
    }
    void aFailedOpenSaysWhatFailedAndDisablesGo() {
        QFETCH(QString, name);
        QFETCH(QString, statusBar);
        // Created in every row; only the "a folder" row opens it, as a directory named like a
        // package.
        std::filesystem::create_directory(dir->path() / "folder.pak");
        // Opening the demo first means the failed open must turn Go off, not merely leave it off.
        openDemo();
        form->openPackage(QString::fromStdString(dir->file(name.toStdString())));
        QCOMPARE(form->statusBarText(), statusBar);
        verifyGoIsDead();
    }

    void aRefusedOrFailedInspectionLeavesNothingToExport_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("textureCount");
        QTest::addColumn<bool>("shortFile");
        QTest::newRow("refused version") << 8194 << 2 << false;
        // 40000 does not fit in 16 bits; the other rows differ only in version or file length.
        QTest::newRow("texture count beyond 16 bits") << 8195 << 40000 << false;
        QTest::newRow("shorter than a header") << 8195 << 2 << true;
    }
    void aRefusedOrFailedInspectionLeavesNothingToExport() {
        QFETCH(int, version);
        QFETCH(int, textureCount);
        QFETCH(bool, shortFile);
        openDemo();
        RawHeader raw;
        raw.version = version;
        raw.textureCount = textureCount;
        QString path = writePackage("bad.pak", raw);
        if (shortFile) {
            // Cut to 64 bytes, the file is shorter than a header.
            std::filesystem::resize_file(path.toStdString(), 64);
        }
        ShownMessage shown;
        // Answers any message box the open shows so openPackage cannot block; neither its text nor
        // its count is checked here.
        ModalAnswer answer(readMessage(shown));
        form->openPackage(path);
        verifyGoIsDead();
    }

    // A whole header over a damaged body: the Info pane keeps what was read, and the status
    // says at once what an export would refuse.
    void aDamagedPackageKeepsItsInfoLinesAndTheStatusSaysWhy() {
        const std::string path = dir->file("cut.pak");
        // The first 5000 bytes hold a whole header but cut the body, so the Info pane can still
        // show what was read.
        builder::writeFile(path, readFileBytes(kDemo.toStdString()).substr(0, 5000));
        form->openPackage(QString::fromStdString(path));
        const QString info = form->pane(Pane::Info)->text();
        // Info lines end in \r\n.
        QVERIFY2(info.startsWith(QStringLiteral("Object name:Demo Skiff\r\n")), qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("startOfObjList: 128")));
        QVERIFY2(form->lblStatus->text().startsWith(QStringLiteral(
                     "the package is damaged: the texture count at textureListOffset")),
                 qPrintable(form->lblStatus->text()));
        // Opening a sound package restores the idle status text.
        openDemo();
        QCOMPARE(form->lblStatus->text(), QString::fromUtf8(kIdleStatus.data()));
    }

    void thePanesDrawInTheWindowsFont() {
        // QFontInfo compares the fonts actually resolved, not the ones requested; the
        // advance-width check also catches differing metrics under the same name.
        const QFontInfo window(form->font());
        for (LogPane* pane : {form->Text1, form->Text2, form->Text3}) {
            const QFontInfo shown(pane->document()->defaultFont());
            QCOMPARE(shown.family(), window.family());
            QCOMPARE(shown.pointSizeF(), window.pointSizeF());
            QCOMPARE(
                QFontMetrics(pane->document()->defaultFont())
                    .horizontalAdvance(QStringLiteral("Object name:Tugger")),
                QFontMetrics(form->font()).horizontalAdvance(QStringLiteral("Object name:Tugger")));
        }
    }

    void unavailableTabsLookUnavailable() {
        // In the compact layout tab 1 is disabled; enabling it must change its picture but not its
        // size.
        QVERIFY(!form->isFullLayout());
        QVERIFY(!form->SSTab1->isTabEnabled(1));
        const QImage unavailable = tabImage(form->SSTab1, 1);
        form->SSTab1->setTabEnabled(1, true);
        const QImage available = tabImage(form->SSTab1, 1);
        QCOMPARE(unavailable.size(), available.size());
        QVERIFY(unavailable != available);
    }

    void theTabStripShowsItsFocus() {
        form->mnuFileDebug->trigger();
        // Focus is painted only in an active window, so the test activates the form and waits for
        // that.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus is first put elsewhere to get the unfocused picture of tab 0.
        form->ListView1->setFocus(Qt::TabFocusReason);
        const QImage unfocused = tabImage(form->SSTab1, 0);
        // Reached with the keyboard, as the style shows focus only then.
        form->SSTab1->setFocus(Qt::BacktabFocusReason);
        QVERIFY(form->SSTab1->tabBar()->hasFocus());
        const QImage focused = tabImage(form->SSTab1, 0);
        QVERIFY(unfocused != focused);
    }

    void openingAnotherPackageEmptiesTheObjectTable() {
        openDemo();
        exportDemo();
        // One row per object of the demo; opening a package built from a default header must clear
        // them.
        QCOMPARE(form->ListView1->topLevelItemCount(), 4);
        form->openPackage(writePackage("tug.pak", RawHeader{}));
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    }

    void fileOpenIsDisabledWhileAnExportRuns() {
        openDemo();
        bool enabledMidway = true;
        // AtPump acts once, at the first event pump while ProgressBar2 is visible, that is, in the
        // middle of the export. enabledMidway starts true, so a check that never ran cannot pass.
        AtPump midway(
            *form, [&] { return form->ProgressBar2->isVisible(); },
            [&] { enabledMidway = form->mnuFileOpen->isEnabled(); });
        exportDemo();
        QCOMPARE(midway.acted(), 1);
        QVERIFY(!enabledMidway);
        // Once the export ends, Open is enabled again.
        QVERIFY(form->mnuFileOpen->isEnabled());
    }

    // The summary line names the model folder by its whole path, as pakexport given that
    // output folder names it.
    void theStatusBarSaysWhatTheExportDidAsPakexportDoes() {
        openDemo();
        exportDemo();
        const std::string model = (form->shipsFolder() / "Demo Skiff").string();
        QCOMPARE(form->statusBarText(),
                 QStringLiteral("4 objects, 78 vertices, 132 faces, 3 textures "
                                "written, 0 passed over -> ") +
                     QString::fromStdString(model));
        TempDir cliFolder;
        const std::string ships = (cliFolder.path() / "ships").string();
        // The command-line export writes to its own folder. Its output must be the package path,
        // ": ", the window's summary with the ships folder swapped for the command-line one, and a
        // newline.
        CliResult cli = runCli({"export", kDemo.toStdString(), "--out", ships});
        QCOMPARE(cli.status, 0);
        QCOMPARE(
            QString::fromStdString(cli.out),
            kDemo + QStringLiteral(": ") +
                form->statusBarText().replace(QString::fromStdString(form->shipsFolder().string()),
                                              QString::fromStdString(ships)) +
                QStringLiteral("\n"));
    }

    // In the home folder, the summary line names the folder from "~/"; cut in the middle where
    // the bar is too narrow, its tooltip holds the whole line.
    void theStatusBarNamesTheHomeFolderWithATilde() {
        const QByteArray home = qgetenv("HOME");
        // HOME points at the slot's folder only during the open and the export, and is restored at
        // once; the line is already set by then.
        qputenv("HOME", QByteArray::fromStdString(dir->path().string()));
        openDemo();
        exportDemo();
        qputenv("HOME", home);
        const QString line = QStringLiteral(
            "4 objects, 78 vertices, 132 faces, 3 textures written, 0 passed over -> "
            "~/ships/Demo Skiff");
        QCOMPARE(form->statusBarText(), line);
        // The status bar's ElidedLabel shows the cut text, while its tooltip keeps the whole line.
        const auto* bar = form->StatusBar1->findChild<ElidedLabel*>();
        QVERIFY(bar != nullptr);
        QVERIFY(bar->shownText() != line);  // the compact window is too narrow for it
        QCOMPARE(bar->toolTip(), line);
    }

    // File > Export as glTF... can start an export only while a package that was accepted is
    // open and nothing runs.
    void exportAsGltfIsEnabledWithAnAcceptedPackageAndNoRun() {
        // Off before any package is open.
        QVERIFY(!form->mnuFileExportGltf->isEnabled());
        openDemo();
        QVERIFY(form->mnuFileExportGltf->isEnabled());
        bool enabledMidway = true;
        AtPump midway(
            *form, [&] { return form->ProgressBar2->isVisible(); },
            [&] { enabledMidway = form->mnuFileExportGltf->isEnabled(); });
        exportDemo();
        QCOMPARE(midway.acted(), 1);
        QVERIFY(!enabledMidway);
        QVERIFY(form->mnuFileExportGltf->isEnabled());

        RawHeader refused;
        // A refused version shows one message box and turns the action off; a missing file also
        // leaves it off.
        refused.version = 8194;
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        form->openPackage(writePackage("old.pak", refused));
        QCOMPARE(answer.answered(), 1);
        QVERIFY(!form->mnuFileExportGltf->isEnabled());
        form->openPackage(QString::fromStdString(dir->file("missing.pak")));
        QVERIFY(!form->mnuFileExportGltf->isEnabled());
    }

    void openOutputFolderOpensTheModelFolderOfTheLastExport() {
        // catcher.opened gathers the URLs the action asks to open.
        UrlCatcher catcher;
        QVERIFY(!form->mnuViewOutputFolder->isEnabled());
        openDemo();
        // Still off after opening; only a finished export enables it.
        QVERIFY(!form->mnuViewOutputFolder->isEnabled());
        exportDemo();
        QVERIFY(form->mnuViewOutputFolder->isEnabled());
        form->mnuViewOutputFolder->trigger();
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.front(), QUrl::fromLocalFile(QString::fromStdString(
                                             (form->shipsFolder() / "Demo Skiff").string())));

        // A link put in the folder's place is not followed.
        const std::filesystem::path model = form->shipsFolder() / "Demo Skiff";
        // The model folder is moved away and a directory symlink to the slot's folder takes its
        // path; the second trigger must add no URL.
        std::filesystem::rename(model, form->shipsFolder() / "moved");
        std::filesystem::create_directory_symlink(dir->path(), model);
        form->mnuViewOutputFolder->trigger();
        QCOMPARE(catcher.opened.size(), 1);
    }

    // Where no application opens folders, a message says where the files are.
    void openOutputFolderSaysWhereTheFilesAreWhenNothingOpensFolders() {
        openDemo();
        exportDemo();
        const QByteArray path = qgetenv("PATH");
        // With PATH pointing nowhere, no program can open the folder, so the action must show a
        // message ending in a newline and the model folder's path. PATH is restored right after
        // the trigger.
        qputenv("PATH", QByteArray("/nonexistent"));  // no xdg-open, no file manager
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        form->mnuViewOutputFolder->trigger();
        qputenv("PATH", path);
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(shown.text.endsWith(
                     QString::fromStdString("\n" + (form->shipsFolder() / "Demo Skiff").string())),
                 qPrintable(shown.text));
    }

    void aDroppedPackageIsOpened() {
        // A single local .pak is opened.
        drop(*form, {QUrl::fromLocalFile(kDemo)});
        QCOMPARE(form->packagePath(), kDemo.toStdString());
        QCOMPARE(form->header().objName, std::string("Demo Skiff"));

        // Anything but one local .pak file is refused.
        const QString text = QString::fromStdString(dir->file("notes.txt"));
        builder::writeFile(text.toStdString(), "not a package");
        drop(*form, {QUrl::fromLocalFile(text)});
        // Two URLs are refused even when both name the demo, and so is a remote URL; packagePath
        // stays on the demo.
        drop(*form, {QUrl::fromLocalFile(kDemo), QUrl::fromLocalFile(kDemo)});
        drop(*form, {QUrl(QStringLiteral("https://example.com/demo.pak"))});
        QCOMPARE(form->packagePath(), kDemo.toStdString());
    }

    void aPackageOnTheCommandLineIsOpenedAtStart() {
        std::unique_ptr<Form1> started;
        frmSplash splash;
        // Given kDemo as the package argument, startViewer skips the splash and opens the main
        // window with the package already open.
        startViewer(splash, started, dir->path(), {}, kDemo);
        QVERIFY(!splash.isVisible());
        QVERIFY(started->isVisible());
        QCOMPARE(started->packagePath(), kDemo.toStdString());
        QVERIFY(started->cmdGo->isEnabled());
        QVERIFY(started->statusBarText().startsWith(QStringLiteral("Opened demo.pak")));
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(WindowFeedbackTest)
#include "WindowFeedbackTest.moc"
