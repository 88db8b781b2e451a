
/*
 * Qt Test cases write a small two-group package, open it in a Form1 window and export it through
 * the window's controls, then compare what the window wrote with the files runPakexport writes for
 * the same group and mode. Helpers in the anonymous namespace build the package's objects and
 * textures and read back every written file by its relative path. AtPump takes a condition and an
 * action that each test expects to run once while an export runs, so a test can click, open or
 * close in the middle of it; ModalAnswer answers any modal dialog and counts the ones it answered.
 * SteppingClock and PaintCounter check how often a run lets events run and how often it paints.
 * init() writes and opens the package before each test and expects option kLow to be chosen.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>

#include "cli/PakexportCli.h"
#include "export/classic/ExportRun.h"
#include "model/PakInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/AtPump.h"
#include "tests/ui/support/ModalAnswer.h"
#include "tests/ui/support/PaintCounter.h"
#include "tests/ui/support/SteppingClock.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/FloatProgressBar.h"
#include "ui/Form1.h"
#include "ui/LogPane.h"
#include "ui/TabControl.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Option indexes for Option1; in the data rows kLow exports group 0 and kUnknown group 1.
constexpr int kLow = 2;
constexpr int kUnknown = 3;

// Builds one object with one texture entry, four vertices, two normals and two triangles.
builder::Object triangleObject(const std::string& name, int32_t x, const std::string& texture) {
    builder::Object object;
    object.name = name;
    builder::ObjectTexture entry;
    entry.name = texture;
    object.textures = {entry};
    // Every vertex takes x as its first field, so objects built with different x values differ in
    // their geometry.
    object.vertices = {{x, 0, 0, 0, 0}, {x, 10, 0, 64, 64}, {x, 0, 10, 128, 128}, {x, 5, 5, 9, 9}};
    object.normals = {{0, 0, 16384}, {16384, 0, 0}};
    // The two triangles share the vertices numbered 2 and 3.
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(1, {2, 3, 4}, {2, 2, 2})};
    return object;
}

builder::Texture texture(const std::string& name, int width, int height) {
    builder::Texture result;
    result.name = name;
    result.width = width;
    result.height = height;
    // One byte per pixel, all of one value; a 4 by 2 texture gets 8 bytes.
    result.imageData = std::string(static_cast<size_t>(width * height), '\x05');
    result.palette = builder::greyPalette();
    return result;
}

// Two groups: three objects in the first, two in the second; two textures.
builder::Package fixturePackage() {
    // The model name has a leading space, yet the checks below find the written files under Tug.
    builder::Package package;
    package.modelName = " Tug";
    package.lists.resize(2);
    package.lists[0].objects = {triangleObject("HULL", 1, "HULL.PCX"),
                                triangleObject("WING", 2, "HULL.PCX"),
                                triangleObject("FIN", 3, "GLOW.PCX")};
    package.lists[1].objects = {triangleObject("HULL_LO", 4, "HULL.PCX"),
                                triangleObject("FIN_LO", 5, "GLOW.PCX")};
    package.textures = {texture("HULL.PCX", 4, 2), texture("GLOW.PCX", 2, 2)};
    return package;
}

// Every file under `folder`, by its path relative to it.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    // A map sorted by relative path lets two folders be compared by name and content with ==; a
    // folder that does not exist makes the directory iterator throw.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readFileBytes(entry.path());
        }
    }
    return files;
}

// The names come out in the map's sorted order, so a failed comparison shows which file differs.
QStringList names(const std::map<std::string, std::string>& files) {
    QStringList list;
    for (const auto& [name, bytes] : files) {
        list << QString::fromStdString(name);
    }
    return list;
}

}  // namespace

class ExportFromWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;
    // Path of the fixture package, written by init into the temporary folder.
    std::string packagePath;

    // The files in `outName` after `pakexport export` wrote the group in that mode into it.
    std::map<std::string, std::string> exportedByPakexport(int groupNo, bool multiple,
                                                           const std::string& outName = "single") {
        // Output goes to outName under the temporary folder; calls with the same name add to the
        // same folder.
        fs::path out = dir->path() / outName;
        std::vector<std::string> args = {"export", packagePath, "--group", std::to_string(groupNo),
                                         "--out",  out.string()};
        // --multiple asks for a file per object instead of one file for the group.
        if (multiple) {
            args.push_back("--multiple");
        }
        std::ostringstream output, errors;
        int status = runPakexport(args, output, errors);
        // On a failed run the error stream is shown, and the empty map returned makes callers'
        // non-empty checks fail.
        if (status != 0) {
            qWarning("pakexport: %s", errors.str().c_str());
        }
        return status == 0 ? filesUnder(out) : std::map<std::string, std::string>{};
    }

    // Selects `option` and the mode as a user would, then presses Go.
    void pressGo(int option, bool multiple) {
        // Clicking, instead of setting the state, takes the same path a user's click would.
        QTest::mouseClick(form->Option1[option], Qt::LeftButton);
        QVERIFY(form->Option1[option]->isChecked());
        // A click toggles the box, so it is clicked only when its state is not the wanted one.
        if (form->Check1->isChecked() != multiple) {
            QTest::mouseClick(form->Check1, Qt::LeftButton);
        }
        QCOMPARE(form->Check1->isChecked(), multiple);
        // The checks that follow read lastRun at once, so the run has ended by the time this click
        // returns.
        QTest::mouseClick(form->cmdGo, Qt::LeftButton);
    }

    // Checks that the window is back at rest: the given status, Go visible, both bars hidden and
    // at zero, the arrow cursor and no run going.
    void verifyIdleAfterTheRun(const QString& status) {
        QCOMPARE(form->lblStatus->text(), status);
        QVERIFY(!form->cmdGo->isHidden());
        for (FloatProgressBar* bar : {form->ProgressBar1, form->ProgressBar2}) {
            QVERIFY(bar->isHidden());
            QCOMPARE(bar->floatValue(), 0.0f);
        }
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!form->isRunning());
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        openWindow(dir, form);
        // The package goes into the test's own temporary folder and is opened as a user would open
        // it.
        packagePath = dir->file("tug.pak");
        builder::writeFile(packagePath, builder::build(fixturePackage()));
        form->openPackage(QString::fromStdString(packagePath));
        // Opening this two-group package chooses option kLow.
        QVERIFY(form->Option1[kLow]->isChecked());
    }
    void cleanup() { closeWindow(dir, form); }

    void writesWhatPakexportWrites_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("groupNo");
        QTest::addColumn<QStringList>("objects");
        QTest::newRow("Low, one file") << kLow << false << 0 << QStringList{"HULL", "WING", "FIN"};
        QTest::newRow("Unknown, one file")
            << kUnknown << false << 1 << QStringList{"HULL_LO", "FIN_LO"};
        QTest::newRow("Unknown, a file per object")
            << kUnknown << true << 1 << QStringList{"HULL_LO", "FIN_LO"};
    }
    void writesWhatPakexportWrites() {
        QFETCH(int, option);
        QFETCH(bool, multiple);
        QFETCH(int, groupNo);
        QFETCH(QStringList, objects);
        pressGo(option, multiple);

        // The run's error text is shown if it did not finish.
        QVERIFY2(form->lastRun().finished, form->lastRun().error.c_str());
        verifyIdleAfterTheRun(QStringLiteral("Finished!"));
        // Every file in the ships folder is compared with pakexport's output for the same group
        // and mode.
        std::map<std::string, std::string> written = filesUnder(form->shipsFolder());
        std::map<std::string, std::string> expected = exportedByPakexport(groupNo, multiple);
        QVERIFY(!expected.empty());
        // Names are compared first so that a failure lists the differing files before the contents
        // are compared.
        QCOMPARE(names(written), names(expected));
        QVERIFY(written == expected);
        // The shared texture is written once, under the model folder Tug.
        QVERIFY(written.count("Tug/HULL.PCX") == 1);
        // Only the single-file mode writes the group's OBJ, such as Tug/Tug_lod1.obj for group 1.
        QCOMPARE(written.count("Tug/Tug_lod" + std::to_string(groupNo) + ".obj"),
                 multiple ? size_t{0} : size_t{1});

        // The table lists the group's objects in order; names are trimmed because they are padded.
        QCOMPARE(form->ListView1->topLevelItemCount(), objects.size());
        for (int r = 0; r < objects.size(); ++r) {
            QCOMPARE(form->ListView1->topLevelItem(r)->text(1).trimmed(), objects[r]);
        }
    }

    void showsTheLinesTheCoreReports() {
        pressGo(kUnknown, false);
        QVERIFY(form->lastRun().finished);
        // The same inspection and run on a display without a window.
        RecordingDisplay display;
        // The package header must be accepted before doStuff can run on it.
        const HeaderReading reading = inspectPackage(packagePath, display);
        QVERIFY(reading.accepted());
        TempDir otherProgramFolder;
        ExportCarryOver carryOver;
        // Group 1 in single-file mode, as kUnknown without the box, written to a folder of its own
        // so the window's files stay as they are.
        doStuff(packagePath, reading.header, carryOver, 1, ExportMode::SingleFile,
                otherProgramFolder.path(), display);
        // The Info and Details panes match the recording display's text exactly.
        QCOMPARE(form->Text1->text().toStdString(), display.paneText(Pane::Info));
        QCOMPARE(form->Text2->text().toStdString(), display.paneText(Pane::Details));
        // The window's Summary starts with its own folder, so only its line count is compared with
        // the recorded lines.
        QVERIFY(form->Text3->text().startsWith(
            QStringLiteral("Opening ") + QString::fromStdString(form->shipsFolder().string())));
        QCOMPARE(form->Text3->text().count(QStringLiteral("\r\n")),
                 static_cast<qsizetype>(display.paneLines(Pane::Summary).size()));
    }

    void theModeIsTakenAtTheStartOfTheRun() {
        // Clicks the mode box once the Details pane shows the separator line, that is, while the
        // run is under way.
        AtPump midway(
            *form, [&] { return form->Text2->text().contains(QStringLiteral("--------")); },
            [&] { form->Check1->click(); });
        pressGo(kLow, false);
        QCOMPARE(midway.acted(), 1);
        // The box now shows the new mode, yet the files are those of a single-file export: the run
        // kept the mode it started with.
        QVERIFY(form->Check1->isChecked());
        QVERIFY(form->lastRun().finished);
        QVERIFY(filesUnder(form->shipsFolder()) == exportedByPakexport(0, false));

        // The next run takes the new mode and adds a file per object; the table holds each row
        // once.
        QTest::mouseClick(form->cmdGo, Qt::LeftButton);
        QVERIFY(form->lastRun().finished);
        // The first call writes the single file into both and the second adds the per-object files
        // to it, giving what two runs leave behind.
        exportedByPakexport(0, false, "both");
        std::map<std::string, std::string> both = exportedByPakexport(0, true, "both");
        QCOMPARE(names(filesUnder(form->shipsFolder())), names(both));
        QVERIFY(filesUnder(form->shipsFolder()) == both);
        // Group 0 has three objects, so after two runs the table still holds three rows, not six.
        QCOMPARE(form->ListView1->topLevelItemCount(), 3);
    }

    void openDoesNothingWhileAnExportRuns() {
        // Any modal dialog is closed at once, and the count of the ones answered shows whether one
        // appeared.
        ModalAnswer anyDialog([](QWidget* modal) { modal->close(); });
        AtPump midway(
            *form, [&] { return form->Text2->text().contains(QStringLiteral("--------")); },
            [&] {
                // Mid-run, Go is hidden, the second bar shows and the pointer is busy.
                QVERIFY(form->cmdGo->isHidden());
                QVERIFY(!form->ProgressBar2->isHidden());
                QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
                // Triggers Open while the export runs.
                form->mnuFileOpen->trigger();
            });
        pressGo(kLow, false);
        QCOMPARE(midway.acted(), 1);
        // No file dialog appeared, and the package path stayed the same.
        QCOMPARE(anyDialog.answered(), 0);
        QVERIFY(form->lastRun().finished);
        QCOMPARE(form->packagePath(), packagePath);
    }

    void leavingMidExportStopsItClosesItsFilesAndTheWindow_data() {
        // Each row names the text in the Details pane whose appearance marks the moment to close
        // the window.
        QTest::addColumn<QString>("momentInDetails");
        QTest::newRow("reading the object headers") << QStringLiteral("--------");
        QTest::newRow("writing the textures") << QStringLiteral("noOfTextures");
        QTest::newRow("writing the geometry") << QStringLiteral("VertexOffset");
    }
    void leavingMidExportStopsItClosesItsFilesAndTheWindow() {
        QFETCH(QString, momentInDetails);
        // An earlier complete export of the same group: the stopped run leaves it as it was,
        // with no partial or temporary file beside it.
        const std::map<std::string, std::string> earlier = exportedByPakexport(0, false, "ships");
        QVERIFY(!earlier.empty());
        // Counted before the run, so the check after it shows the stopped run closed every file it
        // opened.
        long filesBefore = openFileCount();
        ShownMessage shown;
        // Any message box is read and answered; the stop must show none.
        ModalAnswer anyMessage(readMessage(shown));
        AtPump midway(
            *form, [&] { return form->Text2->text().contains(momentInDetails); },
            [&] {
                // The window stays visible while the run is still unwinding inside the close; it
                // hides only after the run stopped.
                form->close();
                QVERIFY(form->isVisible());
            });
        pressGo(kLow, false);
        QCOMPARE(midway.acted(), 1);
        QVERIFY(form->lastRun().cancelled);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->isRunning());
        QCOMPARE(openFileCount(), filesBefore);
        QCOMPARE(anyMessage.answered(), 0);
        QVERIFY(filesUnder(form->shipsFolder()) == earlier);
    }

    void leavingStopsTheRunAtTheNextPumpWithoutWaitingForAFrame() {
        // The clock's step starts at one frame time per reading, so every reading falls in a new
        // frame until the step is set to zero.
        SteppingClock time(FramePacer::kFrameTime);
        QString detailsAtClose;
        int framesAtClose = 0;
        AtPump midway(
            *form, [&] { return form->lblStatus->text().contains(QStringLiteral("vertices")); },
            [&] {
                form->close();
                // No frame falls from now on.
                time.setStep(0ms);
                detailsAtClose = form->Text2->text();
                framesAtClose = form->framePacer().frames();
            });
        form->framePacer().setClock(time.clock());
        pressGo(kLow, false);
        QCOMPARE(midway.acted(), 1);
        QVERIFY(form->lastRun().cancelled);
        QVERIFY(!form->isVisible());
        // No frame came after the close.
        QCOMPARE(form->framePacer().frames(), framesAtClose);
        // The next line pumped, and the run stopped there.
        QVERIFY(form->Text2->text().startsWith(detailsAtClose));
        const QString after = form->Text2->text().mid(detailsAtClose.size());
        QVERIFY2(after.startsWith(QStringLiteral("VertexOffset: ")) &&
                     after.count(QStringLiteral("\r\n")) == 1,
                 qPrintable(after));
    }

    // However fast a run reports, the window paints what changed and lets events run at most
    // once a frame, and the run ends with everything painted.
    void aRunShowsAFrameAtATimeAndEndsPaintedWhole_data() {
        // Each row sets where the Details pane stands and how far the clock moves at each reading.
        QTest::addColumn<bool>("detailsInFront");
        QTest::addColumn<int>("msPerReading");
        QTest::newRow("compact, all in one frame") << false << 0;
        QTest::newRow("Details in front, all in one frame") << true << 0;
        QTest::newRow("Details in front, a millisecond a reading") << true << 1;
    }
    void aRunShowsAFrameAtATimeAndEndsPaintedWhole() {
        QFETCH(bool, detailsInFront);
        QFETCH(int, msPerReading);
        // The full layout with the tab at index 2 puts the Details pane in front.
        if (detailsInFront) {
            form->mnuFileDebug->trigger();
            form->SSTab1->setCurrentIndex(2);
        }
        // Waiting for exposure and running pending events first keeps start-up paints out of the
        // counts.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        // Every reading of the clock moves it by msPerReading, so with zero the time never moves.
        SteppingClock time{std::chrono::milliseconds(msPerReading)};
        form->framePacer().setClock(time.clock());
        int pumps = 0;
        // A zero-interval timer counts how often the event loop got to run during the export.
        QTimer pumpCounter;
        pumpCounter.setInterval(0);
        connect(&pumpCounter, &QTimer::timeout, [&pumps] { ++pumps; });
        pumpCounter.start();
        PaintCounter status(form->lblStatus);
        PaintCounter bar1(form->ProgressBar1);
        PaintCounter bar2(form->ProgressBar2);
        PaintCounter details(form->Text2->viewport());

        const int framesBefore = form->framePacer().frames();
        // Calls Go's handler directly rather than through a mouse click.
        form->cmdGo_Click();
        QVERIFY(form->lastRun().finished);
        const int frames = form->framePacer().frames() - framesBefore;
        const int frameTime = static_cast<int>(FramePacer::kFrameTime.count());
        // With a clock that never moves the whole run is one frame; otherwise the frames are the
        // total time rounded up to whole frame times, so 40 readings of 1 ms with a 16 ms frame
        // give (40 + 15) / 16 = 3.
        QCOMPARE(frames, msPerReading == 0
                             ? 1
                             : (time.readings() * msPerReading + frameTime - 1) / frameTime);
        // Events ran at most once per frame.
        QVERIFY(pumps <= frames);
        const auto lines = form->Text2->text().count(QStringLiteral("\r\n"));
        // Many more lines than frames reached Details, so lines were shown in batches rather than
        // one paint each.
        QVERIFY2(lines > 2 * (frames + 1), qPrintable(QString::number(lines)));
        // Each frame and the end of the run.
        for (const PaintCounter* counter : {&status, &bar1, &bar2, &details}) {
            // Each widget was painted at most once a frame plus once at the end.
            QVERIFY(counter->paints <= frames + 1);
        }
        // Only the widgets on screen are painted: the Details viewport when it is in front, the
        // status label otherwise.
        QCOMPARE(details.paints > 0, detailsInFront);
        QCOMPARE(status.paints > 0, !detailsInFront);

        verifyIdleAfterTheRun(QStringLiteral("Finished!"));
        QImage shown = QGuiApplication::primaryScreen()->grabWindow(form->winId()).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 form->grab().toImage().convertToFormat(QImage::Format_RGB32));
        // Nothing was left for the event loop: the scroll bar already follows every line.
        const int scrollRange = form->Text2->verticalScrollBar()->maximum();
        QCoreApplication::processEvents();
        QCOMPARE(form->Text2->verticalScrollBar()->maximum(), scrollRange);
    }

    void exportAsGltfWritesTheChosenGroupAsPakexportDoes() {
        // Option kUnknown chooses group 1.
        QTest::mouseClick(form->Option1[kUnknown], Qt::LeftButton);
        bool barsShown = false;
        // Notes whether the first progress bar showed during the export.
        AtPump seeBars(
            *form, [&] { return !form->ProgressBar1->isHidden(); }, [&] { barsShown = true; });
        form->mnuFileExportGltf->trigger();
        QVERIFY(barsShown);
        const fs::path written = form->shipsFolder() / "Tug" / "Tug_lod1.glb";
        // As after Go: the status line says it finished, the status bar what was written.
        verifyIdleAfterTheRun(QStringLiteral("Finished!"));
        const std::string shown = form->statusBarText().toStdString();

        std::ostringstream output, errors;
        fs::path out = dir->path() / "cli";
        // The same group exported by pakexport as glb into its own folder.
        QCOMPARE(runPakexport({"export", packagePath, "--group", "1", "--format", "glb", "--out",
                               out.string()},
                              output, errors),
                 0);
        const std::string expected = readFileBytes(out / "Tug" / "Tug_lod1.glb");
        QVERIFY(!expected.empty());
        // The window's file matches pakexport's byte for byte.
        QVERIFY(readFileBytes(written) == expected);
        // pakexport's summary line, with the file as the window names it.
        const std::string line = output.str();
        // The counts are the text after the first ": " of pakexport's line and before its " -> ",
        // compared with the start of the window's status bar text up to its " -> ".
        const size_t counts = line.find(": ") + 2;
        QCOMPARE(shown.substr(0, shown.find(" -> ")),
                 line.substr(counts, line.find(" -> ") - counts));
        // The window names the written file either relative to the ships folder's parent or by its
        // full path.
        QVERIFY2(shown.ends_with(" -> ships/Tug/Tug_lod1.glb") ||
                     shown.ends_with(" -> " + written.string()),
                 shown.c_str());
    }

    // A package that opens but whose chosen group cannot be read whole: Go writes nothing, so
    // the files of an earlier export of the same model stay as they were (not even a temporary
    // file comes and goes: the folder's time stays), and the message, the status bar and the
    // Summary pane say why.
    void aDamagedGroupAtGoChangesNothingAndSaysWhy_data() {
        // Each row gives a kind of damage and a text the message must contain.
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("polygons past the end")
            << 0 << QStringLiteral("the 1000000 polygons of object row 3");
        QTest::newRow("an object past the end") << 1 << QStringLiteral("(row 2)");
        QTest::newRow("texture data past the end") << 2 << QStringLiteral("GLOW2.PCX");
    }
    void aDamagedGroupAtGoChangesNothingAndSaysWhy() {
        QFETCH(int, damage);
        QFETCH(QString, reason);
        // A good export first, so there are files that the failed run must leave alone.
        pressGo(kLow, false);
        QVERIFY2(form->lastRun().finished, form->lastRun().error.c_str());
        const fs::path modelFolder = form->shipsFolder() / "Tug";
        const std::map<std::string, std::string> before = filesUnder(form->shipsFolder());
        QVERIFY(before.count("Tug/Tug_lod0.obj") == 1);
        // The model folder's time, which changes if any file in it is created or removed.
        const fs::file_time_type folderTime = fs::last_write_time(modelFolder);

        builder::Package damaged = fixturePackage();
        damaged.textures[1].name = "GLOW2.PCX";  // a run that began would write it and the MTL
        // Objects that used GLOW.PCX now use GLOW2.PCX, so the references match the renamed
        // texture.
        for (builder::Object& object : damaged.lists[0].objects) {
            object.textures[0].name =
                object.textures[0].name == "GLOW.PCX" ? "GLOW2.PCX" : object.textures[0].name;
        }
        if (damage == 0) {
            damaged.lists[0].objects[2].headerOverrides[9] = 1000000;  // noOfPolys
        } else if (damage == 1) {
            // The second object's offset, 1 << 24, lies far past the end of the small package.
            damaged.lists[0].objects[1].objectOffsetOverride = 1 << 24;
        } else {
            // A texture image size of 1 << 24 also reaches past the end of the package.
            damaged.textures[1].imageSizeOverride = 1 << 24;
        }
        const std::string damagedPath = dir->file("damaged-tug.pak");
        builder::writeFile(damagedPath, builder::build(damaged));
        // The damaged package still opens and chooses option kLow, so the damage shows only at Go.
        form->openPackage(QString::fromStdString(damagedPath));
        QVERIFY(form->Option1[kLow]->isChecked());

        ShownMessage shown;
        // The single message the run shows is read into shown.
        ModalAnswer answer(readMessage(shown));
        pressGo(kLow, false);
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
        QVERIFY(!form->lastRun().finished);
        verifyIdleAfterTheRun(QStringLiteral("Export failed"));
        const QString statusBar = form->statusBarText();
        // The status bar names the package file and then the reason.
        QVERIFY2(statusBar.startsWith(QStringLiteral("Export failed: damaged-tug.pak: ")) &&
                     statusBar.contains(reason),
                 qPrintable(statusBar));
        // The Summary pane holds the same message after its Export failed prefix.
        QVERIFY2(form->Text3->text().contains(QStringLiteral("Export failed: ") + shown.text),
                 qPrintable(form->Text3->text()));
        // After the failure the output folder cannot be opened from the View menu.
        QVERIFY(!form->mnuViewOutputFolder->isEnabled());
        QVERIFY(filesUnder(form->shipsFolder()) == before);
        QVERIFY(fs::last_write_time(modelFolder) == folderTime);
    }

    void aFailedRunIsReportedAndEndsIdle() {
        // The package is removed after it was opened, so the run fails on reading it.
        fs::remove(packagePath);
        ShownMessage shown;
        ModalAnswer answer(readMessage(shown));
        pressGo(kLow, false);
        QCOMPARE(answer.answered(), 1);
        // The message names the package path and carries the window's title.
        QVERIFY(shown.text.contains(QString::fromStdString(packagePath)));
        QCOMPARE(shown.title, QStringLiteral("Zarnith: The Velmar Viewer"));
        QVERIFY(!form->lastRun().finished);
        // The status label says something, and the window is back at rest.
        QVERIFY(!form->lblStatus->text().isEmpty());
        QVERIFY(!form->cmdGo->isHidden());
        QVERIFY(form->ProgressBar1->isHidden());
        QVERIFY(!form->isRunning());
    }
};

}  // namespace pak

using namespace pak;

// Creates the application and runs every test slot of the class.
QTEST_MAIN(ExportFromWindowTest)
#include "ExportFromWindowTest.moc"
