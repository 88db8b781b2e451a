// Where the exports of a viewer go: an installed one's into the user's folder, one run from its
// build beside it; and a package named on the command line, as a file manager starts the
// viewer.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/ModalAnswer.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/ShipsFolder.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// The demo package, or the copy that the test's wrapper hands over when it runs as nobody.
const fs::path kDemoPackage = std::getenv("PAK_DEMO_PACKAGE") != nullptr
                                  ? fs::path(std::getenv("PAK_DEMO_PACKAGE"))
                                  : fs::path(PAK_SOURCE_DIR) / "samples" / "demo.pak";

QString text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

bool canWriteIn(const fs::path& folder) {
    return access(folder.c_str(), W_OK) == 0;
}

std::set<fs::path> entriesOf(const fs::path& folder) {
    std::set<fs::path> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path());
    }
    return entries;
}

}  // namespace

class InstalledViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // A home of the test's own, so that the user's folder is one the test can look into.
    void init() {
        home_ = std::make_unique<TempDir>();
        qputenv("HOME", QByteArray::fromStdString(home_->path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_->path() / "config").string()));
    }
    void cleanup() { home_.reset(); }

    // Wherever an installed viewer lies, even in a folder it could write in (as root can in
    // /usr/bin), its exports go into the user's folder and nothing is written beside it.
    void anInstalledViewerExportsIntoTheUsersFolder_data() {
        QTest::addColumn<QString>("programFolderState");
        QTest::newRow("read-only program folder") << QStringLiteral("read-only");
        QTest::newRow("a file named ships in the way") << QStringLiteral("file");
        QTest::newRow("writable program folder") << QStringLiteral("writable");
    }
    void anInstalledViewerExportsIntoTheUsersFolder() {
        QFETCH(QString, programFolderState);
        TempDir programFolder;
        const fs::path programShips = programFolder.path() / "ships";
        if (programFolderState == QLatin1String("file")) {
            builder::writeFile(programShips.string(), "not a folder");
        } else if (programFolderState == QLatin1String("read-only")) {
            chmod(programFolder.path().c_str(), 0555);
            QVERIFY2(!canWriteIn(programFolder.path()),
                     "the program folder stays writable: run this test as a user that file "
                     "permissions hold (ctest runs it through setpriv when it is root)");
        } else {
            QVERIFY(canWriteIn(programFolder.path()));
        }
        const auto before = entriesOf(programFolder.path());
        const fs::path userShips = home_->path() / "Documents" / "PAK Viewer" / "ships";
        QCOMPARE(Form1::defaultUserShipsFolder(), userShips);

        Form1 form(programFolder.path(), Form1::defaultUserShipsFolder());
        form.load();
        QCOMPARE(form.shipsFolder(), userShips);
        QVERIFY(fs::is_directory(userShips));
        // Named from the home folder, as the run summaries name it.
        QCOMPARE(form.statusBarText(),
                 QStringLiteral("Exports go to ~/Documents/PAK Viewer/ships"));

        form.openPackage(text(kDemoPackage));
        QTest::mouseClick(form.cmdGo, Qt::LeftButton);
        QVERIFY2(form.lastRun().finished, form.lastRun().error.c_str());
        QCOMPARE(form.lastRun().modelFolder.parent_path(), userShips);
        QVERIFY(fs::is_regular_file(form.lastRun().modelFolder / "Demo Skiff_lod0.obj"));
        QCOMPARE(entriesOf(programFolder.path()), before);
        chmod(programFolder.path().c_str(), 0755);
    }

    // A viewer run from its build keeps "ships" beside it, in the build folder however it is
    // named, and turns to the user's folder only when the build folder cannot hold it.
    void aViewerRunFromItsBuildExportsBesideIt() {
        TempDir build;
        const fs::path userShips = home_->path() / "Documents" / "PAK Viewer" / "ships";
        fs::create_directory_symlink(build.path(), home_->path() / "link to build");
        for (const fs::path& programFolder :
             {build.path(), build.path() / ".", home_->path() / "link to build"}) {
            const ShipsFolderChoice choice =
                chooseShipsFolder(programFolder, userShips, build.path());
            QCOMPARE(choice.folder, programFolder / "ships");
            QVERIFY(choice.inProgramFolder);
            QVERIFY(choice.problem.empty());
        }
        QVERIFY(fs::is_directory(build.path() / "ships"));
        QVERIFY(!fs::exists(userShips));

        fs::remove(build.path() / "ships");
        builder::writeFile((build.path() / "ships").string(), "not a folder");
        const ShipsFolderChoice blocked = chooseShipsFolder(build.path(), userShips, build.path());
        QCOMPARE(blocked.folder, userShips);
        QVERIFY(!blocked.inProgramFolder);
        QVERIFY(fs::is_directory(userShips));
    }

    void tellsWhenNeitherFolderCanHoldTheExports() {
        TempDir programFolder;
        builder::writeFile((programFolder.path() / "ships").string(), "not a folder");
        builder::writeFile((home_->path() / "Documents").string(), "not a folder either");
        const fs::path userShips = home_->path() / "Documents" / "PAK Viewer" / "ships";
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        Form1 form(programFolder.path(), Form1::defaultUserShipsFolder());
        form.load();
        QCOMPARE(answer.answered(), 1);
        QVERIFY(
            shown.text.startsWith(QStringLiteral("Cannot create the folder ") + text(userShips)));
        QCOMPARE(form.shipsFolder(), userShips);
        QVERIFY(form.isVisible());
    }

    void opensThePackageItWasStartedWith() {
        TempDir programFolder;
        std::unique_ptr<Form1> mainWindow;
        frmSplash splash;
        startViewer(splash, mainWindow, programFolder.path(), {}, text(kDemoPackage));
        QVERIFY(mainWindow != nullptr);
        QVERIFY(!splash.isVisible());
        QCOMPARE(mainWindow->packagePath(), kDemoPackage.string());
        QVERIFY(mainWindow->Text1->text().contains(QStringLiteral("Demo Skiff")));
        QVERIFY(mainWindow->cmdGo->isEnabled());
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(InstalledViewerTest)
#include "InstalledViewerTest.moc"
