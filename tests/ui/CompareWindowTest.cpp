// File > Compare with...: the comparison of the open package with another in a window of its
// own, its lines those of `pakexport diff`, its Details tab hidden in the compact layout; a
// screenshot of it goes into build/screenshots/ for people to review.

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <memory>
#include <sstream>

#include "cli/PakexportCli.h"
#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/ModalAnswer.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/CompareWindow.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(PAK_SOURCE_DIR) / "samples" / "demo.pak";

// The demo with its model name, a position of group 0's first object and a palette colour of
// its first texture changed.
std::string editedDemo() {
    std::string bytes = readFileBytes(kDemo);
    bytes.replace(8, 4, "Edit");
    auto int32 = [&bytes](size_t at) {
        int32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    const auto lists = static_cast<size_t>(int32(100));
    const auto object = static_cast<size_t>(int32(lists + 12));
    const size_t vertex = object + static_cast<size_t>(int32(object + 16 + 4 * 14));
    bytes[vertex] = static_cast<char>(bytes[vertex] + 5);
    const auto textures = static_cast<size_t>(int32(60));
    const size_t palette = textures + 4 + 28 + static_cast<size_t>(int32(textures + 4 + 24));
    bytes[palette + 3] = static_cast<char>(~bytes[palette + 3]);
    return bytes;
}

// What `pakexport diff` prints, with the pane's line ends.
QString diffOutput(const fs::path& before, const fs::path& after) {
    std::ostringstream out, err;
    runPakexport({"diff", before.string(), after.string()}, out, err);
    return QString::fromStdString(out.str()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

}  // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

  private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QDir().mkpath(QStringLiteral(PAK_SCREENSHOT_DIR)));
    }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void showsDiffsLinesInAWindowOfItsOwn() {
        const fs::path edited = dir->path() / "edited.pak";
        builder::writeFile(edited.string(), editedDemo());
        QVERIFY(!form->compareWith(edited));  // no package open: nothing to compare
        QVERIFY(form->compareWindow() == nullptr);

        form->openPackage(QString::fromStdString(kDemo.string()));
        QVERIFY(form->compareWith(edited));
        CompareWindow* window = form->compareWindow();
        QVERIFY(window != nullptr && window->isVisible() && window->isWindow());
        const QString changes = window->changesPane()->text();
        QCOMPARE(changes, diffOutput(kDemo, edited));
        QVERIFY2(changes.contains(QStringLiteral("header modelName: ")), qPrintable(changes));
        QVERIFY2(changes.contains(QStringLiteral("1 of 256 colours differ")), qPrintable(changes));
        QVERIFY(window->titleLabel()->text().contains(QString::fromStdString(edited.string())));
        QVERIFY(window->detailsPane()->text().startsWith(QStringLiteral("Header\r\n")));
        // The compact layout, in which the window starts, hides the Details tab.
        QVERIFY(!form->isFullLayout());
        QVERIFY(!window->tabs()->isTabVisible(1));
        form->mnuFileDebug->trigger();
        QVERIFY(window->tabs()->isTabVisible(1));
        window->resize(720, 360);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(QStringLiteral(PAK_SCREENSHOT_DIR "/compare-window.png")));
        window->tabs()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(QStringLiteral(PAK_SCREENSHOT_DIR "/compare-details.png")));
        form->mnuFileDebug->trigger();
        QVERIFY(!window->tabs()->isTabVisible(1));

        QVERIFY(form->compareWith(kDemo));
        QCOMPARE(window->changesPane()->text(), QStringLiteral("same model, same layout\r\n"));
    }

    void aPackageThatCannotBeReadIsSaidInAMessageBox() {
        form->openPackage(QString::fromStdString(kDemo.string()));
        const fs::path missing = dir->path() / "missing.pak";
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        QVERIFY(!form->compareWith(missing));
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(shown.text.startsWith(QStringLiteral("Not compared: ")), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QString::fromStdString(missing.string())),
                 qPrintable(shown.text));
        QVERIFY(form->compareWindow() == nullptr);
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(CompareWindowTest)
#include "CompareWindowTest.moc"
