// Where the exports of a viewer go when its program folder cannot hold "ships", as an installed
// viewer's /usr/bin cannot; and a package named on the command line, as a file manager starts
// the viewer.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/ModalAnswer.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"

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

    void exportsGoWhereTheProgramFolderAllows_data() {
        QTest::addColumn<QString>("programFolderState");
        QTest::addColumn<bool>("inUserFolder");
        QTest::newRow("read-only program folder") << QStringLiteral("read-only") << true;
        QTest::newRow("a file named ships in the way") << QStringLiteral("file") << true;
        QTest::newRow("writable program folder") << QStringLiteral("writable") << false;
    }
    void exportsGoWhereTheProgramFolderAllows() {
        QFETCH(QString, programFolderState);
        QFETCH(bool, inUserFolder);
        TempDir programFolder;
        const fs::path programShips = programFolder.path() / "ships";
        if (programFolderState == QLatin1String("file")) {
            builder::writeFile(programShips.string(), "not a folder");
        } else if (programFolderState == QLatin1String("read-only")) {
            chmod(programFolder.path().c_str(), 0555);
            QVERIFY2(!canWriteIn(programFolder.path()),
                     "the program folder stays writable: run this test as a user that file "
                     "permissions hold (ctest runs it through setpriv when it is root)");
        }
        const fs::path userShips = home_->path() / "Documents" / "PAK Viewer" / "ships";
        QCOMPARE(Form1::defaultUserShipsFolder(), userShips);

        Form1 form(programFolder.path(), Form1::defaultUserShipsFolder());
        form.load();
        const fs::path expected = inUserFolder ? userShips : programShips;
        QCOMPARE(form.shipsFolder(), expected);
        QVERIFY(fs::is_directory(expected));
        const QString saysWhere = QStringLiteral("Exports go to ") + text(userShips);
        QCOMPARE(form.statusBarText() == saysWhere, inUserFolder);

        form.openPackage(text(kDemoPackage));
        QTest::mouseClick(form.cmdGo, Qt::LeftButton);
        QVERIFY2(form.lastRun().finished, form.lastRun().error.c_str());
        QCOMPARE(form.lastRun().modelFolder.parent_path(), expected);
        QVERIFY(fs::is_regular_file(form.lastRun().modelFolder / "Demo Skiff_lod0.obj"));
        if (inUserFolder) {
            QCOMPARE(fs::is_directory(programShips), false);
        } else {
            QVERIFY(!fs::exists(userShips));
        }
        chmod(programFolder.path().c_str(), 0755);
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
        startWithSplash(splash, mainWindow, programFolder.path(), {}, text(kDemoPackage));
        QTest::keyClick(&splash, Qt::Key_Space);
        QVERIFY(mainWindow != nullptr);
        QCOMPARE(mainWindow->packagePath(), kDemoPackage.string());
        QVERIFY(mainWindow->Text1->text().contains(QStringLiteral("Demo Skiff")));
        QVERIFY(mainWindow->cmdGo->isEnabled());
    }
};

QTEST_MAIN(InstalledViewerTest)
#include "InstalledViewerTest.moc"
