// File > Make Catalogue...: the dialogs it asks through, the run on its worker thread with the
// window's bars, the browser opened on the index, its refusals, and a stop by closing the window.

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "tests/support/FileText.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/AtPump.h"
#include "tests/ui/support/ModalAnswer.h"
#include "tests/ui/support/UrlCatcher.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/FloatProgressBar.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "util/Cancellation.h"

namespace pak {

namespace {

// The sample package that every archive is made from; PAK_SOURCE_DIR is a string literal that the
// compiler joins to the rest of the path.
const std::filesystem::path kDemo = PAK_SOURCE_DIR "/samples/demo.pak";

QString text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Answers the file dialogs shown, one after the other, with `answers` (an empty answer cancels)
// and keeps what each was set to.
class FileDialogAnswers {
  public:
    // Polls every 2 ms because a file dialog is modal: the call that shows it waits in the
    // dialog's own event loop, where this timer still fires.
    explicit FileDialogAnswers(QStringList answers) : answers_(std::move(answers)) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Ticks with no visible file dialog on top are ignored, and so is every tick after the
            // answers run out, so a dialog beyond them stays open.
            if (dialog == nullptr || !dialog->isVisible() || answers_.isEmpty()) {
                return;
            }
            // The record is added first and handed to answerFileDialog, whose returned action is
            // applied to the dialog at once.
            shown.append(ShownFileDialog{});
            answerFileDialog(shown.back(), answers_.takeFirst())(dialog);
        });
        timer_.start();
    }
    QList<ShownFileDialog> shown;

  private:
    QStringList answers_;
    QTimer timer_;
};

// A file that is not a JSON object gives an empty object, whose counts then read as 0.
QJsonObject readJson(const std::filesystem::path& file) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(readFileBytes(file))).object();
}

// The package pages that an index links to.
QStringList linkedPages(const std::filesystem::path& index) {
    QStringList pages;
    const QString page = QString::fromStdString(readFileBytes(index));
    // Static, so the pattern is compiled once; the first group is the link itself, taken in page
    // order with repeats kept.
    static const QRegularExpression link(QStringLiteral("href=\"(packages/[^\"]+)\""));
    for (const QRegularExpressionMatch& match : link.globalMatch(page)) {
        pages << match.captured(1);
    }
    return pages;
}

}  // namespace

class CatalogueWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

    // A folder of `demos` copies of the demo and a damaged package (the demo cut off early).
    std::filesystem::path archive(int demos) {
        // Calls in the same test reuse this folder: overwrite_existing lets a larger call rewrite
        // ship1.pak and add the rest, and damaged.pak is written again each time.
        const std::filesystem::path folder = dir->path() / "archive";
        std::filesystem::create_directories(folder);
        for (int i = 1; i <= demos; ++i) {
            std::filesystem::copy_file(kDemo, folder / ("ship" + std::to_string(i) + ".pak"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const std::string demo = readFileBytes(kDemo);
        // So archive(1) holds two packages, one of them damaged, which the counts checked in the
        // tests below rely on.
        builder::writeFile((folder / "damaged.pak").string(), demo.substr(0, 300));
        return folder;
    }

  private slots:
    void initTestCase() {
        // Keeps the application running when a test closes its last window.
        QApplication::setQuitOnLastWindowClosed(false);
        // The folder for screenshots is made once, before any test saves into it.
        QVERIFY(QDir().mkpath(QStringLiteral(PAK_SCREENSHOT_DIR)));
    }
    void init() { openWindow(dir, form); }
    void cleanup() {
        closeWindow(dir, form);
        requestCancellation(0);
    }

    void theEntryIsDisabledWhileARunGoes_data() {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("an export") << true;
        QTest::newRow("a catalogue") << false;
    }
    void theEntryIsDisabledWhileARunGoes() {
        QFETCH(bool, exporting);
        QVERIFY(form->mnuFile->actions().contains(form->mnuFileMakeCatalogue));
        QCOMPARE(form->mnuFileMakeCatalogue->text(), QStringLiteral("&Make Catalogue..."));
        QVERIFY(form->mnuFileMakeCatalogue->isEnabled());

        bool enabledMidway = true;
        // Reads the entry while a run is going; the count checked below shows it read the entry
        // once.
        AtPump midway(
            *form, [&] { return form->isRunning(); },
            [&] { enabledMidway = form->mnuFileMakeCatalogue->isEnabled(); });
        // The export row runs Go on the open demo; the catalogue row makes a site from one demo
        // and the damaged package.
        if (exporting) {
            form->openPackage(text(kDemo));
            QTest::mouseClick(form->cmdGo, Qt::LeftButton);
            QVERIFY(form->lastRun().finished);
        } else {
            // Held for the run so the index that a finished catalogue opens lands in the catcher.
            UrlCatcher catcher;
            QVERIFY(form->makeCatalogue(archive(1), dir->path() / "site"));
        }
        QCOMPARE(midway.acted(), 1);
        QVERIFY(!enabledMidway);
        // Once the run ends, whichever kind, the entry is enabled again.
        QVERIFY(form->mnuFileMakeCatalogue->isEnabled());
    }

    // A package that is damaged gets its card and its page; the run is not a failure.
    void aRunWritesTheSiteAndOpensItsIndex_data() {
        QTest::addColumn<bool>("browser");
        QTest::newRow("a browser") << true;
        QTest::newRow("no browser") << false;
    }
    void aRunWritesTheSiteAndOpensItsIndex() {
        QFETCH(bool, browser);
        const std::filesystem::path site = dir->path() / "site";
        const std::filesystem::path index = site / "index.html";
        std::unique_ptr<UrlCatcher> catcher;
        // Saved so PATH is put back straight after the run, before any check can fail and end the
        // test early.
        QByteArray path = qgetenv("PATH");
        if (browser) {
            catcher = std::make_unique<UrlCatcher>();
        } else {
            qputenv("PATH", QByteArray("/nonexistent"));  // no xdg-open, no browser
        }
        // The browser row expects no message box; the other expects one, whose text is kept in
        // shown.
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        const bool written = form->makeCatalogue(archive(1), site);
        qputenv("PATH", path);

        QVERIFY(written);
        QVERIFY(std::filesystem::is_regular_file(index));
        const QJsonObject catalog = readJson(site / "catalog.json");
        // archive(1) gives ship1.pak and damaged.pak: two packages, one damaged, each with a
        // linked page.
        QCOMPARE(catalog.value(QStringLiteral("packageCount")).toInt(), 2);
        QCOMPARE(catalog.value(QStringLiteral("damagedCount")).toInt(), 1);
        QCOMPARE(linkedPages(index).size(), 2);
        // The middle of the status bar text is not compared, only its start and the index path it
        // ends with.
        QVERIFY2(form->statusBarText().startsWith(
                     QStringLiteral("catalog: 2 packages (1 damaged, 0 unchanged, 0 removed) in ")),
                 qPrintable(form->statusBarText()));
        QVERIFY(form->statusBarText().endsWith(QStringLiteral("/site/index.html")));
        // After the run the window is back at rest: Finished!, no progress bar, Go shown again and
        // the normal cursor.
        QCOMPARE(form->lblStatus->text(), QStringLiteral("Finished!"));
        QVERIFY(form->ProgressBar1->isHidden());
        QVERIFY(!form->cmdGo->isHidden());
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        if (browser) {
            QCOMPARE(answer.answered(), 0);
            QCOMPARE(catcher->opened, QList<QUrl>{QUrl::fromLocalFile(text(index))});
            // The screenshot is saved only in the browser row, so one run writes it.
            QVERIFY(form->grab().save(QStringLiteral(PAK_SCREENSHOT_DIR "/catalogue-window.png")));
        } else {
            QCOMPARE(answer.answered(), 1);
            // The message's last line is the site folder.
            QVERIFY2(shown.text.endsWith("\n" + text(site)), qPrintable(shown.text));
        }
    }

    void theCommandAsksForThePackagesThenTheSite() {
        UrlCatcher catcher;
        const std::filesystem::path packages = archive(1);
        const std::filesystem::path proposed = dir->path() / "catalogues" / "archive";
        // The proposal for dir/archive is dir/catalogues/archive: a catalogues folder beside the
        // packages' folder, then the packages' folder name.
        QCOMPARE(form->defaultCatalogueFolder(packages), proposed);

        // The first question opens in the open package's folder. Cancelled at the second:
        // nothing is written, and the proposed folder that was made for the dialog is gone.
        form->openPackage(text(kDemo));
        // The empty second answer cancels the site dialog.
        FileDialogAnswers cancelled({text(packages), QString()});
        form->mnuFileMakeCatalogue->trigger();
        QCOMPARE(cancelled.shown.size(), 2);
        QCOMPARE(cancelled.shown[0].directory, text(kDemo.parent_path()));
        QCOMPARE(cancelled.shown[0].fileMode, QFileDialog::Directory);
        QCOMPARE(cancelled.shown[1].fileMode, QFileDialog::Directory);
        QCOMPARE(cancelled.shown[1].directory, text(proposed));
        QVERIFY(!std::filesystem::exists(proposed));
        QVERIFY(catcher.opened.isEmpty());

        // A new answerer, as the first has used up both its answers.
        FileDialogAnswers chosen({text(packages), text(proposed)});
        form->mnuFileMakeCatalogue->trigger();
        QCOMPARE(chosen.shown.size(), 2);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(text(proposed / "index.html"))});
        // The site made in the proposed folder links the two packages of archive(1).
        QCOMPARE(linkedPages(proposed / "index.html").size(), 2);
    }

    // What cannot be catalogued is said in a message box, and nothing is written or opened.
    void aRefusalOrFailureIsSaidAndWritesNothing_data() {
        QTest::addColumn<QString>("packages");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("message");
        // Each row gives the packages and site folders under the temporary folder and the start of
        // the message, with %1 standing for that folder's path.
        QTest::newRow("site is the packages' folder")
            << "archive"
            << "archive"
            << "Not catalogued: the site needs a folder of its own, not the folder of the "
               "packages.";
        // The missing folder is never made, so it is neither a package nor a folder.
        QTest::newRow("no such folder")
            << "missing"
            << "site"
            << "Not catalogued: %1/missing is neither a package nor a folder";
        QTest::newRow("no packages") << "empty"
                                     << "site"
                                     << "Not catalogued: no package (*.pak) was found in\n%1/empty";
        // The file named file is a plain file written by the test, so the site folder cannot be
        // made there.
        QTest::newRow("site is a file") << "archive"
                                        << "file"
                                        << "Not catalogued: Cannot create the folder %1/file";
    }
    void aRefusalOrFailureIsSaidAndWritesNothing() {
        QFETCH(QString, packages);
        QFETCH(QString, site);
        QFETCH(QString, message);
        // Every row sees the same layout: archive with two packages, an empty folder and a plain
        // file.
        archive(1);
        std::filesystem::create_directories(dir->path() / "empty");
        builder::writeFile(dir->file("file"), "not a folder");
        UrlCatcher catcher;
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        QVERIFY(!form->makeCatalogue(dir->path() / packages.toStdString(),
                                     dir->path() / site.toStdString()));
        QCOMPARE(answer.answered(), 1);
        // replace changes message in place, so %1/empty becomes the temporary folder's path
        // followed by /empty; startsWith lets the box say more after it.
        QVERIFY2(shown.text.startsWith(message.replace(QStringLiteral("%1"), text(dir->path()))),
                 qPrintable(shown.text));
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(!std::filesystem::exists(dir->path() / site.toStdString() / "index.html"));
        QVERIFY(form->mnuFileMakeCatalogue->isEnabled());
    }

    // A folder that holds other files (and no catalogue) is used only when the user says Yes;
    // its files stay.
    void aFolderOfOtherFilesIsUsedOnlyOnYes_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void aFolderOfOtherFilesIsUsedOnlyOnYes() {
        QFETCH(bool, yes);
        UrlCatcher catcher;
        const std::filesystem::path site = dir->path() / "site";
        std::filesystem::create_directories(site);
        builder::writeFile((site / "notes.txt").string(), "mine");
        QString question;
        // Keeps the question's text and clicks the button this row names.
        ModalAnswer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The result follows the answer: No gives false and writes nothing, Yes makes the site.
        QCOMPARE(form->makeCatalogue(archive(1), site), yes);
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(question.contains(QStringLiteral("holds other files")), qPrintable(question));
        QCOMPARE(std::filesystem::exists(site / "index.html"), yes);
        QCOMPARE(catcher.opened.size(), yes ? 1 : 0);
        // The user's file keeps its content in both rows.
        QCOMPARE(readFileBytes(site / "notes.txt"), std::string("mine"));
    }

    // Closing the window stops the run: the site keeps the index of the run before, which names
    // only whole pages, or has none; the window then closes, and the stop is taken back.
    void closingTheWindowLeavesAWholeSiteOrNone_data() {
        QTest::addColumn<bool>("earlierRun");
        QTest::newRow("a new site") << false;
        QTest::newRow("a site of an earlier run") << true;
    }
    void closingTheWindowLeavesAWholeSiteOrNone() {
        QFETCH(bool, earlierRun);
        UrlCatcher catcher;
        const std::filesystem::path site = dir->path() / "site";
        const std::filesystem::path index = site / "index.html";
        std::string before;
        if (earlierRun) {
            // The earlier run catalogues one demo and the damaged package, leaving an index of two
            // pages.
            QVERIFY(form->makeCatalogue(archive(1), site));
            before = readFileBytes(index);
        }
        // Reusing the folder gives nine packages: ship1.pak rewritten, ship2.pak to ship8.pak
        // added, and damaged.pak written again.
        const std::filesystem::path packages = archive(8);
        AtPump closing(
            *form, [&] { return form->isRunning(); }, [&] { form->close(); });
        QVERIFY(!form->makeCatalogue(packages, site));
        QCOMPARE(closing.acted(), 1);
        QVERIFY(!form->isVisible());
        QVERIFY(!cancellationRequested());
        // Only the earlier run's finished catalogue opens a page; the stopped run opens none.
        QCOMPARE(catcher.opened.size(), earlierRun ? 1 : 0);
        if (!earlierRun) {
            QVERIFY(!std::filesystem::exists(index));
            QVERIFY(!std::filesystem::exists(site / "catalog.json"));
            return;
        }
        // The stopped run left the earlier index byte for byte, and each page it links exists.
        QCOMPARE(readFileBytes(index), before);
        const QStringList pages = linkedPages(index);
        QCOMPARE(pages.size(), 2);
        for (const QString& page : pages) {
            QVERIFY2(std::filesystem::is_regular_file(site / page.toStdString()), qPrintable(page));
        }
    }
};

}  // namespace pak

using namespace pak;
// QTEST_MAIN makes the QApplication and runs the private slots, with init and cleanup around each
// test and each data row.
QTEST_MAIN(CatalogueWindowTest)
#include "CatalogueWindowTest.moc"
