
/*
 * Exercises the main window, Form1, through Qt Test: its first compact layout, where its controls
 * sit, the menus, the debug-mode full layout, opening packages, the Go command and leaving in the
 * middle of a run. Each test slot gets a fresh window and temporary folder from init and hands
 * them back in cleanup, so nothing carries over between slots; slots that need another start build
 * their own Form1. Packages are written on the fly from a RawHeader by writePackage. ModalAnswer
 * answers message boxes and file dialogs so the tests run unattended. AtPump acts once, midway
 * through an inspection, when a condition on the log holds.
 */
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "tests/support/LargeModel.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RawHeader.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/AtPump.h"
#include "tests/ui/support/ModalAnswer.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/FloatProgressBar.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/ObjectTable.h"
#include "ui/TabControl.h"

namespace pak {

namespace {

// The status label's text in a window that has not started a run; the start-up tests compare
// against it.
const QString kIdle = QStringLiteral("Idle...waiting");

// Holds the process's data (heap and private mappings) to `headroom` bytes above what it holds
// now, until it goes: it stands for a machine without more memory.
class DataLimit {
  public:
    // Reads VmData, the process's data size in kiB, then sets the soft RLIMIT_DATA to that size
    // plus the headroom and keeps the hard limit. With VmData at 50000 kB and 16 MiB of headroom,
    // the limit is 51,200,000 + 16,777,216 = 67,977,216 bytes. If no VmData line is found, heldKib
    // stays 0 and the limit is the headroom alone.
    explicit DataLimit(rlim_t headroom) {
        // Saved before anything changes, so the destructor can put back both the soft and the hard
        // limit.
        getrlimit(RLIMIT_DATA, &previous_);
        std::ifstream status("/proc/self/status");
        rlim_t heldKib = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmData:")) {
                // substr(7) drops the "VmData:" prefix; stoull skips the blanks before the number
                // and stops at " kB".
                heldKib = std::stoull(line.substr(7));
            }
        }
        const rlimit limit{heldKib * 1024 + headroom, previous_.rlim_max};
        setrlimit(RLIMIT_DATA, &limit);
    }
    // Copying is deleted so that only one object restores the saved limits.
    ~DataLimit() { setrlimit(RLIMIT_DATA, &previous_); }
    DataLimit(const DataLimit&) = delete;
    DataLimit& operator=(const DataLimit&) = delete;

  private:
    rlimit previous_{};
};

// Turns a path into a QString, for comparing with dialog and message text and for naming a path in
// a failure message.
QString text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Reads each option button's enabled state in index order: High, Medium, Low, Unknown.
std::array<bool, kLodOptionCount> enabledOptions(const Form1& form) {
    std::array<bool, kLodOptionCount> enabled{};
    for (int i = 0; i < kLodOptionCount; ++i) {
        enabled[i] = form.Option1[i]->isEnabled();
    }
    return enabled;
}

// Reads the same buttons' checked state, in the same order.
std::array<bool, kLodOptionCount> selectedOptions(const Form1& form) {
    std::array<bool, kLodOptionCount> selected{};
    for (int i = 0; i < kLodOptionCount; ++i) {
        selected[i] = form.Option1[i]->isChecked();
    }
    return selected;
}

// What File > Open may change, to show that a command left it alone.
struct OpenState {
    // All fields take part in the defaulted ==, so one changed field makes two snapshots unequal.
    QString info, details, summary, statusBar, status;
    std::array<bool, kLodOptionCount> enabled, selected;
    std::string packagePath;
    bool operator==(const OpenState&) const = default;
};

// The aggregate initialiser fills the fields in declaration order, so the values must be listed in
// that order.
OpenState openState(const Form1& form) {
    return {form.Text1->text(),    form.Text2->text(),     form.Text3->text(),
            form.statusBarText(),  form.lblStatus->text(), enabledOptions(form),
            selectedOptions(form), form.packagePath()};
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private:
    // Both pointers are filled by openWindow in init and released by closeWindow in cleanup.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

    // Lays out raw with layOut and writes it into the temporary folder, returning the full path.
    // With the default header, the package logs "Object name:Tugger" and has 3 groups, as
    // openGoesThroughTheFileDialog checks.
    QString writePackage(const std::string& name, const RawHeader& raw = RawHeader{}) {
        std::string path = dir->file(name);
        builder::writeFile(path, layOut(raw));
        return QString::fromStdString(path);
    }
    // The menu bar sits above the central area, so every window height checked here is the design
    // height plus this.
    int menuBarHeight() const { return form->menuBar()->sizeHint().height(); }

  private slots:
    // Stops Qt from quitting when the last window closes; the leaving tests close the window, and
    // later slots still need the event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void startsCompactAndIdle() {
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Zarnith: The Velmar PAK Viewer by Morvek"));
        QVERIFY(!form->isFullLayout());
        QCOMPARE(form->size(), QSize(167, 206 + menuBarHeight()));
        // Equal minimum and maximum sizes fix the window's size, so the user cannot resize it.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QPoint screenCentre = form->screen()->availableGeometry().center();
        // Allows 20 pixels, measured as a Manhattan distance, between the window's centre and the
        // centre of its screen's available area.
        QVERIFY((form->geometry().center() - screenCentre).manhattanLength() <= 20);

        QCOMPARE(form->SSTab1->geometry(), QRect(3, 0, 147, 187));
        QCOMPARE(form->SSTab1->currentIndex(), 0);
        QCOMPARE(form->SSTab1->tabBar()->tabText(0), QStringLiteral("General"));
        QCOMPARE(form->SSTab1->tabBar()->tabText(1), QStringLiteral("Objects"));
        QCOMPARE(form->SSTab1->tabBar()->tabText(2), QStringLiteral("Details"));
        QVERIFY(!form->SSTab1->isTabEnabled(1));
        QVERIFY(!form->SSTab1->isTabEnabled(2));

        // In compact layout no option is enabled or checked until a package is opened.
        QCOMPARE(enabledOptions(*form), (std::array<bool, 4>{}));
        QCOMPARE(selectedOptions(*form), (std::array<bool, 4>{}));
        QVERIFY(!form->cmdGo->isEnabled());
        QVERIFY(!form->cmdGo->isHidden());
        for (FloatProgressBar* bar : {form->ProgressBar1, form->ProgressBar2}) {
            QVERIFY(bar->isHidden());
            QCOMPARE(bar->max(), 100.0f);
            QCOMPARE(bar->floatValue(), 0.0f);
        }
        QVERIFY(!form->Check1->isChecked());
        QCOMPARE(form->lblStatus->text(), kIdle);
        QCOMPARE(form->statusBarText(), QString());
        for (LogPane* pane : {form->Text1, form->Text2, form->Text3}) {
            QCOMPARE(pane->text(), QString());
        }
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        // Loading creates the ships folder inside the folder the window was given.
        QVERIFY(std::filesystem::is_directory(dir->path() / "ships"));
    }

    // Compares each control's geometry with its design coordinates in twips, converted by
    // twipsRect. A label's caption is checked only when one is given, because status labels hold
    // changing text; each button's caption is always checked.
    void controlsSitWhereTheDesignPutsThem() {
        struct Place {
            QWidget* control;
            QRect twips;
            QString caption;
        };
        const Place places[] = {
            {form->Label2, {90, 645, 2070, 270}, QStringLiteral("Select level of detail (LOD):")},
            {form->Option1[0], {240, 960, 900, 240}, QStringLiteral("High")},
            {form->Option1[1], {1200, 945, 1020, 240}, QStringLiteral("Medium")},
            {form->Option1[2], {240, 1200, 900, 240}, QStringLiteral("Low")},
            {form->Option1[3], {1200, 1200, 1020, 240}, QStringLiteral("Unknown")},
            {form->ProgressBar1, {120, 1560, 2175, 255}, {}},
            {form->Check1, {120, 1920, 2175, 255}, QStringLiteral("Extract multiple .obj files")},
            {form->ProgressBar2, {120, 1920, 2175, 255}, {}},
            {form->lblStatus, {120, 2280, 1335, 375}, {}},
            {form->cmdGo, {1560, 2280, 735, 375}, QStringLiteral("Go")},
            {form->Text1, {2640, 360, 3510, 4785}, {}},
            {form->Text3, {6180, 345, 3195, 4785}, {}},
            {form->ListView1, {75, 345, 9330, 4695}, {}},
            {form->Text2, {90, 375, 9300, 4650}, {}},
        };
        for (const Place& place : places) {
            const QRect& t = place.twips;
            QCOMPARE(place.control->geometry(), twipsRect(t.x(), t.y(), t.width(), t.height()));
            if (auto* label = qobject_cast<QLabel*>(place.control);
                label && !place.caption.isEmpty()) {
                QCOMPARE(label->text(), place.caption);
            }
            if (auto* button = qobject_cast<QAbstractButton*>(place.control)) {
                QCOMPARE(button->text(), place.caption);
            }
        }
        // The second bar covers the check box while it shows.
        form->ProgressBar2->show();
        // childAt returns the topmost child at a point, so finding the bar at the check box's
        // centre shows that the bar is stacked above it.
        QWidget* page = form->Check1->parentWidget();
        QCOMPARE(page->childAt(form->Check1->geometry().center()), form->ProgressBar2);
        QCOMPARE(form->StatusBar1->height(), 17);

        // Separators appear as "-", so the comparison also checks where they fall.
        QStringList menu;
        for (QAction* action : form->mnuFile->actions()) {
            menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(form->mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(menu, (QStringList{"&Open", "Export as &glTF...", "&Pack from glTF...",
                                    "&Compare with...", "&Make Catalogue...", "&Debug Mode", "-",
                                    "E&xit"}));
        // Debug Mode is a checkable command because it toggles between the two layouts.
        QVERIFY(form->mnuFileDebug->isCheckable());
    }

    // pakviewer(1) names every command of the menus as "Menu > Command": one added to the
    // window without the man page fails here.
    void theManPageNamesEveryMenuCommand() {
        QFile page(QStringLiteral(PAK_SOURCE_DIR "/dist/man/pakviewer.1.in"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The man page source writes hyphens as "\-", so they are unescaped before searching for
        // "Menu > Command".
        const QString man =
            QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        int commands = 0;
        for (QAction* menuAction : form->menuBar()->actions()) {
            // The & that marks a mnemonic is removed from menu and command names, because the man
            // page prints them without it.
            const QString menu = menuAction->text().remove(QLatin1Char('&'));
            for (QAction* action : menuAction->menu()->actions()) {
                if (!action->isSeparator()) {
                    const QString command = menu + " > " + action->text().remove(QLatin1Char('&'));
                    QVERIFY2(man.contains(command), qPrintable(command));
                    ++commands;
                }
            }
        }
        // Pinning the total across all menus means that removing a command also makes this test
        // fail.
        QCOMPARE(commands, 9);
    }

    void focusFollowsTheDesignOrder() {
        QList<QWidget*> expected = {form->SSTab1->tabBar(),
                                    form->ListView1,
                                    form->Text1,
                                    form->Text2,
                                    form->Text3,
                                    form->Option1[0],
                                    form->Option1[1],
                                    form->Option1[2],
                                    form->Option1[3],
                                    form->cmdGo,
                                    form->Check1};
        QList<QWidget*> chain;
        // Follows nextInFocusChain from the tab bar around the circular chain until it comes back.
        // Widgets not in the list are skipped and repeats are ignored, so only their relative
        // order counts.
        QWidget* widget = expected.front();
        do {
            if (expected.contains(widget) && !chain.contains(widget)) {
                chain << widget;
            }
            widget = widget->nextInFocusChain();
        } while (widget != expected.front());
        QCOMPARE(chain, expected);
    }

    void objectListHasTheColumnsAndNoRows() {
        QCOMPARE(form->ListView1->columnCount(), kObjectTableColumns);
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        for (int i = 0; i < kObjectTableColumns; ++i) {
            // Titles are sized strings, so the QString is built with an explicit length instead of
            // relying on a terminator.
            QCOMPARE(form->ListView1->headerItem()->text(i),
                     QString::fromLatin1(kObjectColumns[i].title.data(),
                                         static_cast<qsizetype>(kObjectColumns[i].title.size())));
            QCOMPARE(form->ListView1->header()->sectionSize(i),
                     twipsToPixels(kObjectColumns[i].widthTwips));
        }
        // Spot checks of a title and a width, with literal values, catch a change to the column
        // table itself.
        QCOMPARE(form->ListView1->headerItem()->text(13), QStringLiteral("noOfVerts"));
        QCOMPARE(form->ListView1->header()->sectionSize(22), 113);
    }

    // Triggering Debug Mode twice goes from the compact layout to the full one and back.
    void debugModeSwitchesTheLayout() {
        form->mnuFileDebug->trigger();
        QVERIFY(form->isFullLayout());
        QCOMPARE(form->size(), QSize(640, 367 + menuBarHeight()));
        QCOMPARE(form->centralWidget()->height(), 350);
        QCOMPARE(form->SSTab1->geometry(), QRect(3, 0, 632, 350));
        QVERIFY(form->SSTab1->isTabEnabled(1));
        QVERIFY(form->SSTab1->isTabEnabled(2));
        form->SSTab1->setCurrentIndex(2);
        QVERIFY(form->Text2->isVisible());

        form->mnuFileDebug->trigger();
        QVERIFY(!form->isFullLayout());
        QCOMPARE(form->size(), QSize(167, 206 + menuBarHeight()));
        QCOMPARE(form->SSTab1->geometry(), QRect(3, 0, 147, 187));
        QVERIFY(!form->SSTab1->isTabEnabled(1));
        QVERIFY(!form->SSTab1->isTabEnabled(2));
        // Going back to the compact layout makes the General tab current again, even though
        // Details was current.
        QCOMPARE(form->SSTab1->currentIndex(), 0);
    }

    void linesAddedInTheCompactLayoutShowInTheFullOne() {
        // Grabbing the window from the screen needs the window to be shown and exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        RunDisplay& display = *form;
        // These lines are added while Text1 and Text3 are hidden by the compact layout.
        for (int i = 0; i < 100; ++i) {
            display.addInfo("Object list no " + std::to_string(i));
            display.addSummary("Adding group: ", "HULL");
        }
        form->mnuFileDebug->trigger();
        // Lets the layout switch and the repaint happen before the scroll bars are read.
        QCoreApplication::processEvents();
        for (LogPane* pane : {form->Text1, form->Text3}) {
            QVERIFY(pane->isVisible());
            // A scroll range above zero shows that the lines reached the panes and were laid out.
            QVERIFY(pane->verticalScrollBar()->maximum() > 0);
        }
        // Comparing the pixels on screen with the widget's own rendering shows the panes are
        // painted with their current content.
        QImage shown = QGuiApplication::primaryScreen()->grabWindow(form->winId()).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 form->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void optionsFollowTheNumberOfGroups() {
        struct Case {
            int32_t groups;
            std::array<bool, 4> enabled;
            std::array<bool, 4> selected;
        };
        // With n groups, the last min(n, 4) options are enabled and the first enabled one is
        // checked: 2 groups enable Low and Unknown and check Low, and 7 behaves like 4.
        const Case cases[] = {
            {0, {false, false, false, false}, {false, false, false, false}},
            {1, {false, false, false, true}, {false, false, false, true}},
            {2, {false, false, true, true}, {false, false, true, false}},
            {3, {false, true, true, true}, {false, true, false, false}},
            {4, {true, true, true, true}, {true, false, false, false}},
            {7, {true, true, true, true}, {true, false, false, false}},
        };
        for (const Case& c : cases) {
            // A fresh window for each case, so no selection carries over from the previous case;
            // eachOpeningSetsTheOptionsAnew covers what does carry over.
            auto fresh = std::make_unique<Form1>(dir->path());
            fresh->load();
            RawHeader raw;
            raw.noOfGroups = c.groups;
            // Each case overwrites the same file name with its own group count.
            fresh->openPackage(writePackage("groups.pak", raw));
            QCOMPARE(enabledOptions(*fresh), c.enabled);
            QCOMPARE(selectedOptions(*fresh), c.selected);
            QVERIFY(fresh->cmdGo->isEnabled());
            QVERIFY(!fresh->cmdGo->isHidden());
            QCOMPARE(fresh->focusWidget(), fresh->cmdGo);
            // The header's log is 7 lines long, each ending in CRLF.
            QCOMPARE(fresh->Text1->text().count(QStringLiteral("\r\n")), 7);
            QCOMPARE(fresh->statusBarText(), QStringLiteral("Opened groups.pak (132 bytes)"));
        }
    }

    // Each opening sets the options anew from the package's groups; one without groups leaves
    // the selection where it was, on a disabled option.
    void eachOpeningSetsTheOptionsAnew() {
        form->openPackage(writePackage("three.pak", RawHeader{.noOfGroups = 3}));
        QCOMPARE(selectedOptions(*form), (std::array<bool, 4>{false, true, false, false}));
        form->openPackage(writePackage("one.pak", RawHeader{.noOfGroups = 1}));
        QCOMPARE(enabledOptions(*form), (std::array<bool, 4>{false, false, false, true}));
        QCOMPARE(selectedOptions(*form), (std::array<bool, 4>{false, false, false, true}));
        form->openPackage(writePackage("none.pak", RawHeader{.noOfGroups = 0}));
        QCOMPARE(enabledOptions(*form), (std::array<bool, 4>{}));
        // The package without groups disables every option but leaves Unknown checked.
        QCOMPARE(selectedOptions(*form), (std::array<bool, 4>{false, false, false, true}));
        QCOMPARE(form->focusWidget(), form->cmdGo);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
    }

    // Out of memory while a model is packed: a message box says so, the open package stays and
    // nothing is written.
    void packingOutOfMemoryShowsAMessageAndWritesNothing() {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitiser's own memory would not fit under the data limit, so the test is skipped
        // there.
        QSKIP("AddressSanitizer's shadow memory does not fit under a data limit");
#endif
        const QString demo = QStringLiteral(PAK_SOURCE_DIR "/samples/demo.pak");
        form->openPackage(demo);
        const std::filesystem::path model = dir->path() / "large.glb";
        const std::filesystem::path packed = dir->path() / "new.pak";
        // 2^21 vertices make a model whose packing should need more than the headroom.
        builder::writeFile(model.string(), glbWithVertices(1 << 21));
        ShownMessage shown;
        // ModalAnswer answers the out-of-memory box and readMessage records its text and title in
        // shown.
        ModalAnswer answer(readMessage(shown));
        bool done = false;
        {
            // 16 << 20 is 16,777,216 bytes of headroom. The inner block lifts the limit again
            // before the checks below run.
            const DataLimit limit(rlim_t{16} << 20);
            done = form->packFromGltf(model, packed);
        }
        QVERIFY(!done);
        QCOMPARE(answer.answered(), 1);
        QCOMPARE(shown.text, QStringLiteral("Not packed: out of memory"));
        QCOMPARE(shown.title, QStringLiteral("Zarnith: The Velmar Viewer"));
        QCOMPARE(form->packagePath(), demo.toStdString());
        // No leftover file named from ".new.pak" may stay in the folder, and the target file must
        // not exist either.
        for (const auto& entry : std::filesystem::directory_iterator(dir->path())) {
            QVERIFY2(!entry.path().filename().string().starts_with(".new.pak"),
                     qPrintable(text(entry.path())));
        }
        QVERIFY(!std::filesystem::exists(packed));
    }

    void aRefusedVersionLeavesGoDoingNothing() {
        form->openPackage(writePackage("two.pak", RawHeader{.noOfGroups = 2}));
        // Two groups check Low, index 2.
        QVERIFY(form->Option1[2]->isChecked());

        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        RawHeader old;
        // A version number the window refuses, so it shows a message box.
        old.version = 8194;
        form->openPackage(writePackage("old.pak", old));
        QCOMPARE(answer.answered(), 1);
        QCOMPARE(shown.text, QStringLiteral("Sorry, this file version is not supported"));
        QCOMPARE(shown.title, QStringLiteral("Zarnith: The Velmar Viewer"));
        QCOMPARE(shown.icon, QMessageBox::NoIcon);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The refused package leaves the log empty and disables every option, but the window still
        // reports the open.
        QCOMPARE(form->Text1->text(), QString());
        QCOMPARE(enabledOptions(*form), (std::array<bool, 4>{}));
        QVERIFY(form->Option1[2]->isChecked());  // the earlier selection stays, disabled
        QVERIFY(!form->cmdGo->isEnabled());      // nothing to export
        QVERIFY(!form->cmdGo->isHidden());
        QCOMPARE(form->statusBarText(), QStringLiteral("Opened old.pak (132 bytes)"));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);

        // Clicking Go starts nothing: the progress bar stays hidden and Go is not hidden.
        QTest::mouseClick(form->cmdGo, Qt::LeftButton);
        QVERIFY(!form->cmdGo->isHidden());
        QVERIFY(form->ProgressBar1->isHidden());
    }

    void openGoesThroughTheFileDialog() {
        QString path = writePackage("tug.pak");
        ShownFileDialog shown;
        // answerFileDialog answers the dialog with path and records in shown how the dialog was
        // set up.
        ModalAnswer answer(answerFileDialog(shown, path));
        form->mnuFileOpen->trigger();
        QCOMPARE(answer.answered(), 1);
        // The dialog starts in the folder the window was given.
        QCOMPARE(shown.directory, text(dir->path()));
        QCOMPARE(shown.nameFilters, (QStringList{"All Files (*.*)", "Zarnith PAK files (*.pak)"}));
        QCOMPARE(shown.selectedNameFilter, QStringLiteral("Zarnith PAK files (*.pak)"));
        QCOMPARE(shown.fileMode, QFileDialog::AnyFile);
        QCOMPARE(shown.acceptMode, QFileDialog::AcceptOpen);

        QCOMPARE(form->packagePath(), path.toStdString());
        QVERIFY(form->Text1->text().startsWith(QStringLiteral("Object name:Tugger\r\n")));
        QCOMPARE(form->header().noOfGroups, 3);
    }

    void aCancelledDialogChangesNothing() {
        form->openPackage(writePackage("tug.pak"));
        OpenState before = openState(*form);
        ShownFileDialog shown;
        // An empty answer stands for a cancelled dialog.
        ModalAnswer answer(answerFileDialog(shown, QString()));
        form->mnuFileOpen->trigger();
        QCOMPARE(answer.answered(), 1);
        // Every field that File > Open may change is the same as before.
        QVERIFY(openState(*form) == before);
    }

    void aTypedNameOfAMissingFileEndsTheCommandQuietly() {
        form->openPackage(writePackage("tug.pak"));
        ShownFileDialog shown;
        ModalAnswer answer(answerFileDialog(shown, QStringLiteral("missing.pak")));
        form->mnuFileOpen->trigger();
        QCOMPARE(answer.answered(), 1);
        // The typed relative name is resolved against the dialog's folder.
        QCOMPARE(form->packagePath(), dir->file("missing.pak"));
        // The inspection reset the window, then could not open the file: no message box; the
        // status bar says why.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(form->Text1->text(), QString());
        QCOMPARE(enabledOptions(*form), (std::array<bool, 4>{}));
        QVERIFY(!form->cmdGo->isEnabled());
        QCOMPARE(form->statusBarText(),
                 QStringLiteral("Cannot open missing.pak: No such file or directory"));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!form->isRunning());
    }

    void aFailureInsideTheInspectionEndsItQuietly() {
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        RawHeader raw;
        // 40000 does not fit in a 16-bit count, so reading fails partway through the inspection.
        raw.textureCount = 40000;
        form->openPackage(writePackage("big.pak", raw));
        // Lets any queued message box come up before the answers are counted.
        QCoreApplication::processEvents();
        QCOMPARE(answer.answered(), 0);
        // The log keeps the lines read before the failure.
        QVERIFY(form->Text1->text().endsWith(QStringLiteral("Texture list end: 5678\r\n")));
        // The package is named once, by its file name.
        QCOMPARE(form->statusBarText(),
                 QStringLiteral("Cannot read big.pak: The texture count 40000 does not fit in 16 "
                                "bits (-32768..32767)"));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!form->isRunning());
    }

    void shipsFolderAtStartUp_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("present with a model in it") << QStringLiteral("present");
        QTest::newRow("a file in the way") << QStringLiteral("file");
    }
    void shipsFolderAtStartUp() {
        QFETCH(QString, before);
        // A program folder of its own, so each row starts from its own ships folder.
        TempDir programFolder;
        std::filesystem::path ships = programFolder.path() / "ships";
        if (before == QLatin1String("present")) {
            std::filesystem::create_directories(ships / "Tugger");
        } else if (before == QLatin1String("file")) {
            // A regular file in place of the ships folder, so creating the folder fails.
            builder::writeFile(ships.string(), "not a folder");
        }
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        Form1 started(programFolder.path());
        started.load();
        // shipsFolder reports the path whether or not the folder could be created.
        QCOMPARE(started.shipsFolder(), ships);
        if (before == QLatin1String("file")) {
            QCOMPARE(answer.answered(), 1);
            QVERIFY(shown.text.contains(text(ships)));
            QVERIFY(shown.text.contains(QStringLiteral("Cannot create the folder")));
            // The file in the way is left as it was.
            QVERIFY(std::filesystem::is_regular_file(ships));
        } else {
            QCOMPARE(answer.answered(), 0);
            QVERIFY(std::filesystem::is_directory(ships));
            QCOMPARE(std::filesystem::is_directory(ships / "Tugger"), before == "present");
        }
        // The window starts all the same.
        QVERIFY(started.isVisible());
        QCOMPARE(started.lblStatus->text(), kIdle);
    }

    void openAndGoDoNothingWhileAnInspectionRuns() {
        QString first = writePackage("tug.pak");
        ShownFileDialog shown;
        ModalAnswer anyDialog(answerFileDialog(shown, QString()));
        // Once the log mentions groups, in the middle of the inspection, AtPump clicks Go and
        // triggers File > Open.
        AtPump midway(
            *form, [&] { return form->Text1->text().contains(QStringLiteral("groups")); },
            [&] {
                QTest::mouseClick(form->cmdGo, Qt::LeftButton);
                form->mnuFileOpen->trigger();
            });
        form->openPackage(first);
        QCOMPARE(midway.acted(), 1);
        // The file dialog is never shown while an inspection runs.
        QCOMPARE(anyDialog.answered(), 0);
        QVERIFY(form->ProgressBar1->isHidden());
        QVERIFY(!form->cmdGo->isHidden());
        // The inspection still finishes as usual, with all 7 lines of the log.
        QCOMPARE(form->Text1->text().count(QStringLiteral("\r\n")), 7);
        QCOMPARE(form->packagePath(), first.toStdString());
    }

    void leavingMidInspectionStopsItAndClosesTheWindow_data() {
        QTest::addColumn<bool>("throughExit");
        QTest::newRow("close box") << false;
        QTest::newRow("File > Exit") << true;
    }
    void leavingMidInspectionStopsItAndClosesTheWindow() {
        QFETCH(bool, throughExit);
        QString path = writePackage("tug.pak");
        // Counts the open files before the run, so that a package file left open would show up at
        // the end.
        long filesBefore = openFileCount();
        AtPump midway(
            *form, [&] { return form->Text1->text().contains(QStringLiteral("groups")); },
            [&] {
                if (throughExit) {
                    form->mnuFileExit->trigger();
                } else {
                    form->close();
                }
                // The window waits for the inspection to stop.
                QVERIFY(form->isVisible());
            });
        form->openPackage(path);
        QCOMPARE(midway.acted(), 1);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->isRunning());
        // The log stops after two lines, where the inspection was stopped.
        QCOMPARE(form->Text1->text(),
                 QStringLiteral("Object name:Tugger\r\nNo of object groups: 3\r\n"));
        QCOMPARE(openFileCount(), filesBefore);
    }

    void leavingWhileIdleClosesAtOnce() {
        // With no run under way, Exit closes the window without waiting.
        form->mnuFileExit->trigger();
        QVERIFY(!form->isVisible());
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(Form1Test)
#include "Form1Test.moc"
