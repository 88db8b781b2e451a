#include "ui/Form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <csignal>

#include "export/classic/PackageCheck.h"
#include "export/common/RunSummary.h"
#include "model/PakInfo.h"
#include "ui/CompareWindow.h"
#include "ui/ElidedLabel.h"
#include "ui/FloatProgressBar.h"
#include "ui/LogPane.h"
#include "ui/ObjectTable.h"
#include "ui/PreviewWindow.h"
#include "ui/ShipsFolder.h"
#include "ui/TabControl.h"
#include "ui/TextConversions.h"
#include "util/Cancellation.h"
#include "util/Errors.h"

namespace pak {

namespace {

constexpr char kCaption[] = "Zarnith: The Velmar PAK Viewer by Morvek";
constexpr int kStatusBarPixels = twipsToPixels(255);

// The status bar's text after an inspection that failed: the error with the package named by
// its file name ("Cannot open demo.pak: No such file or directory", "Cannot read demo.pak: The
// texture count 40000 does not fit in 16 bits (-32768..32767)").
std::string inspectionFailure(const PakError& error, const std::string& path) {
    const std::string name = fileNameOf(path);
    if (error.file() == path) {
        FaultPlace inPackage = error.place();
        inPackage.file.clear();
        return "Cannot read " + name + ": " + describeFault(inPackage, error.problem());
    }
    // The reader's own failures to open or read the file name it inside their words.
    std::string message = error.what();
    if (size_t at = message.find(path); !path.empty() && at != std::string::npos) {
        message.replace(at, path.size(), name);
    }
    return message.starts_with("Cannot ") ? message : "Cannot read " + name + ": " + message;
}

// The local .pak file that a drag carries, if it carries exactly one.
QString droppedPackage(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() ||
        !url.toLocalFile().endsWith(QStringLiteral(".pak"), Qt::CaseInsensitive)) {
        return {};
    }
    return url.toLocalFile();
}

// The place of a control in the design, in twips.
void place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twipsRect(left, top, width, height));
}

template <typename Slot>
QAction* addCommand(QMenu* menu, const char* caption, Form1* form, Slot slot) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    QObject::connect(action, &QAction::triggered, form, slot);
    return action;
}

// A modal message box with no icon; gives the button pressed.
int messageBox(QWidget* parent, std::string_view text, std::string_view title,
               QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, fromBytes(title), fromBytes(text), buttons, parent);
    return box.exec();
}

}  // namespace

Form1::Form1(std::filesystem::path programFolder, std::filesystem::path userShipsFolder,
             QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)),
      userShipsFolder_(std::move(userShipsFolder)),
      shipsFolder_(shipsFolderOf(programFolder_)),
      frames_([this] { paintChanges(); },
              [this] {
                  if (!leaveRequested_) {
                      QCoreApplication::processEvents();
                  }
              }) {
    setWindowTitle(QString::fromLatin1(kCaption));
    // Arial 8 point has the metrics the design's captions were laid out for.
    setFont(QFont(QStringLiteral("Arial"), 8));
    createTabs();
    createMenus();
    createStatusBar();
    // Menus are windows of their own and do not take the window's font by themselves.
    for (QWidget* menu : std::initializer_list<QWidget*>{menuBar(), mnuFile, mnuView}) {
        menu->setFont(font());
    }
    setAcceptDrops(true);
    arrangeTabOrder();
    setFixedSize(clientSize(kFullLayout) + QSize(0, menuBar()->sizeHint().height()));
}

std::filesystem::path Form1::defaultProgramFolder() {
    return toPathText(QCoreApplication::applicationDirPath());
}

std::filesystem::path Form1::defaultUserShipsFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return data.isEmpty() ? std::filesystem::path()
                              : std::filesystem::path(toPathText(data + QStringLiteral("/ships")));
    }
    return toPathText(documents + QStringLiteral("/PAK Viewer/ships"));
}

void Form1::createMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileOpen = addCommand(mnuFile, "&Open", this, &Form1::mnuFileOpen_Click);
    mnuFileExportGltf =
        addCommand(mnuFile, "Export as &glTF...", this, &Form1::mnuFileExportGltf_Click);
    mnuFilePackGltf =
        addCommand(mnuFile, "&Pack from glTF...", this, &Form1::mnuFilePackGltf_Click);
    mnuFileCompare = addCommand(mnuFile, "&Compare with...", this, &Form1::mnuFileCompare_Click);
    mnuFileMakeCatalogue =
        addCommand(mnuFile, "&Make Catalogue...", this, &Form1::mnuFileMakeCatalogue_Click);
    mnuFileDebug = addCommand(mnuFile, "&Debug Mode", this, &Form1::mnuFileDebug_Click);
    mnuFileDebug->setCheckable(true);
    mnuFileDebug->setChecked(true);
    mnuFile->addSeparator();
    mnuFileExit = addCommand(mnuFile, "E&xit", this, &Form1::mnuFileExit_Click);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuViewPreview = addCommand(mnuView, "&Preview", this, &Form1::mnuViewPreview_Click);
    mnuViewOutputFolder =
        addCommand(mnuView, "Open &output folder", this, &Form1::mnuViewOutputFolder_Click);
    mnuViewOutputFolder->setEnabled(false);
    connect(optionGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            refreshPreview();
        }
    });
}

void Form1::createTabs() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    SSTab1 = new TabControl(client);
    place(SSTab1, 45, 0, kFullLayout.tabWidth, kFullLayout.tabHeight);
    createGeneralTab(SSTab1->addTab(QStringLiteral("General")));

    ListView1 = new QTreeWidget(SSTab1->addTab(QStringLiteral("Objects")));
    place(ListView1, 75, 345, 9330, 4695);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(false);

    Text2 = new LogPane(SSTab1->addTab(QStringLiteral("Details")));
    place(Text2, 90, 375, 9300, 4650);
    SSTab1->setCurrentIndex(0);
}

void Form1::createGeneralTab(QWidget* page) {
    Label2 = new QLabel(QStringLiteral("Select level of detail (LOD):"), page);
    place(Label2, 90, 645, 2070, 270);

    const char* captions[kLodOptionCount] = {"High", "Medium", "Low", "Unknown"};
    const QRect places[kLodOptionCount] = {
        twipsRect(240, 960, 900, 240),
        twipsRect(1200, 945, 1020, 240),
        twipsRect(240, 1200, 900, 240),
        twipsRect(1200, 1200, 1020, 240),
    };
    optionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < kLodOptionCount; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(captions[i]), page);
        Option1[i]->setGeometry(places[i]);
        optionGroup_->addButton(Option1[i], i);
    }

    ProgressBar1 = new FloatProgressBar(page);
    place(ProgressBar1, 120, 1560, 2175, 255);
    Check1 = new QCheckBox(QStringLiteral("Extract multiple .obj files"), page);
    place(Check1, 120, 1920, 2175, 255);
    // Lies over the check box, which it covers while an export runs.
    ProgressBar2 = new FloatProgressBar(page);
    place(ProgressBar2, 120, 1920, 2175, 255);
    ProgressBar2->raise();

    lblStatus = new ElidedLabel(page);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblStatus, 120, 2280, 1335, 375);
    cmdGo = new QPushButton(QStringLiteral("Go"), page);
    place(cmdGo, 1560, 2280, 735, 375);
    connect(cmdGo, &QPushButton::clicked, this, &Form1::cmdGo_Click);

    Text1 = new LogPane(page);
    place(Text1, 2640, 360, 3510, 4785);
    Text3 = new LogPane(page);
    place(Text3, 6180, 345, 3195, 4785);
}

void Form1::createStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarPixels);
    statusBarLabel_ = new ElidedLabel(StatusBar1);
    StatusBar1->addWidget(statusBarLabel_, 1);
    setStatusBar(StatusBar1);
}

void Form1::arrangeTabOrder() {
    // Focus order of the design: the tab strip, the object list, the Info, Details and Summary
    // panes, the options, Go and the check box (labels and bars take no focus).
    QWidget* order[] = {SSTab1,     ListView1,  Text1,      Text2, Text3, Option1[0],
                        Option1[1], Option1[2], Option1[3], cmdGo, Check1};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void Form1::createObjectColumns() {
    QStringList titles;
    for (const ObjectColumn& column : kObjectColumns) {
        titles << fromBytes(column.title);
    }
    ListView1->setColumnCount(kObjectTableColumns);
    ListView1->setHeaderLabels(titles);
    for (int i = 0; i < kObjectTableColumns; ++i) {
        ListView1->header()->resizeSection(i, twipsToPixels(kObjectColumns[i].widthTwips));
    }
}

void Form1::load() {
    mnuFileDebug->setChecked(true);
    mnuFileDebug->trigger();  // finds the mark set, so switches to the compact layout

    ShipsFolderChoice ships = chooseShipsFolder(programFolder_, userShipsFolder_);
    shipsFolder_ = ships.folder;
    if (!ships.problem.empty()) {
        showMessage(ships.problem, kAppTitle);
    } else if (!ships.inProgramFolder) {
        setStatusBarText("Exports go to " + shownPath(shipsFolder_));
    }
    disableExport();
    enableCommands();
    setProgressVisible(ProgressBar::Bar1, false);
    setProgressVisible(ProgressBar::Bar2, false);
    setStatus(kIdleStatus);
    createObjectColumns();
    centreOnScreen();
    show();
}

void Form1::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QSize outer = size() + QSize(2 * kFrameBorderPixels, 2 * kFrameBorderPixels + kCaptionPixels);
    QPoint topLeft =
        screen->availableGeometry().center() - QPoint(outer.width(), outer.height()) / 2;
    move(topLeft);
}

bool Form1::isFullLayout() const {
    return mnuFileDebug->isChecked();
}

void Form1::mnuFileDebug_Click(bool checked) {
    // The action has already turned its mark over: set now means it was clear, so full.
    applyLayout(checked ? kFullLayout : kCompactLayout);
}

void Form1::applyLayout(const WindowLayout& layout) {
    setFixedSize(clientSize(layout) + QSize(0, menuBar()->sizeHint().height()));
    SSTab1->resize(twipsToPixels(layout.tabWidth), twipsToPixels(layout.tabHeight));
    SSTab1->setTabEnabled(1, layout.full);
    SSTab1->setTabEnabled(2, layout.full);
    // In the compact layout the panes of the General tab lie beyond the window's edge. Hidden,
    // they skip the work of showing each appended line; shown again, they show all their text.
    Text1->setVisible(layout.full);
    Text3->setVisible(layout.full);
    mnuFileDebug->setChecked(layout.full);
    if (compare_ != nullptr) {
        compare_->setFullLayout(layout.full);
    }
}

void Form1::mnuFileOpen_Click() {
    if (isRunning()) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Open"), fromPath(programFolder_));
    // The platform dialogs insist on an existing file when opening; Qt's own does not, and a
    // typed name is passed on as it stands.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("All Files (*.*)"), QStringLiteral("Zarnith PAK files (*.pak)")});
    dialog.selectNameFilter(QStringLiteral("Zarnith PAK files (*.pak)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    openPackage(dialog.selectedFiles().front());
}

void Form1::openPackage(const QString& path) {
    if (isRunning()) {
        return;
    }
    state_.packagePath = toPathText(path);
    ++openings_;
    // The table lists the objects of the package last exported; a new package has none yet.
    ListView1->clear();
    beginActivity();
    mnuFileOpen->setEnabled(false);
    std::string failure;
    bool accepted = false;
    // File > Open ends without a message box on any failure of the inspection.
    try {
        accepted = getPAKinfo(state_.packagePath);
    } catch (const PakError& error) {
        failure = inspectionFailure(error, state_.packagePath);
    } catch (const std::exception& error) {
        failure = inspectionFailure(damaged(error.what()), state_.packagePath);
    }
    std::error_code noSize;
    const bool wholeHeader =
        std::filesystem::file_size(state_.packagePath, noSize) >= uintmax_t{pak::kHeaderSize} &&
        !noSize;
    packageUsable_ = accepted && failure.empty() && wholeHeader;
    if (!packageUsable_) {
        disableExport();
    }
    if (!failure.empty()) {
        setStatusBarText(failure);
    }
    if (packageUsable_) {
        // The Info pane keeps the header's lines; the status says at once what an export would
        // refuse, and the export still decides.
        try {
            if (const std::string damage = findPackageDamage(state_.packagePath, state_.header);
                !damage.empty()) {
                setStatus(damage);
            }
        } catch (const std::exception& error) {
            setStatus(error.what());
        }
    }
    mnuFileOpen->setEnabled(true);
    endActivity();
    refreshPreview();
}

void Form1::disableExport() {
    for (QRadioButton* option : Option1) {
        option->setEnabled(false);
    }
    cmdGo->setEnabled(false);
}

void Form1::mnuViewPreview_Click() {
    if (preview_ == nullptr) {
        preview_ = new PreviewWindow(this);
    }
    preview_->show();
    preview_->raise();
    previewShows_.reset();
    refreshPreview();
}

void Form1::refreshPreview() {
    // During a run the options may move; the preview catches up when the run has ended.
    if (preview_ == nullptr || !preview_->isVisible() || leaveRequested_ || isRunning()) {
        return;
    }
    if (!packageUsable_) {
        previewShows_.reset();
        preview_->showNothing(state_.packagePath.empty()
                                  ? QStringLiteral("No package is open.")
                                  : QStringLiteral("No group of this package can be shown."));
        return;
    }
    std::optional<int16_t> groupNo = chosenGroupNo();
    if (!groupNo) {
        previewShows_.reset();
        preview_->showNothing(QStringLiteral("The package has no group to show."));
        return;
    }
    const std::pair<int, int16_t> shown{openings_, *groupNo};
    if (previewShows_ == shown) {
        return;
    }
    previewShows_ = shown;
    preview_->showGroup(state_.packagePath, state_.header, *groupNo,
                        optionGroup_->checkedButton()->text());
}

void Form1::mnuViewOutputFolder_Click() {
    // Only the folder itself is opened, as a URL; nothing in it is run.
    const std::filesystem::path& folder = lastRun_.modelFolder;
    std::error_code error;
    // A folder in its own right: a link put in its place is not followed.
    if (!lastRun_.finished || !std::filesystem::is_directory(folder, error) ||
        std::filesystem::is_symlink(folder, error)) {
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(folder)))) {
        showMessage(
            "No application here opens folders. The exported files are in\n" + folder.string(),
            kAppTitle);
    }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!isRunning() && !droppedPackage(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = droppedPackage(event->mimeData());
    if (path.isEmpty() || isRunning()) {
        return;
    }
    event->acceptProposedAction();
    openPackage(path);
}

std::optional<int16_t> Form1::chosenGroupNo() const {
    // The options are enabled from "Unknown" upwards, one per group, so the first enabled option
    // is group 0 and each option below it the next group.
    const int selected = optionGroup_->checkedId();
    const auto firstEnabled = std::ranges::find_if(Option1, &QWidget::isEnabled);
    if (selected < 0 || firstEnabled == Option1.end()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(selected - (firstEnabled - Option1.begin()));
}

void Form1::cmdGo_Click() {
    if (isRunning()) {
        return;
    }
    std::optional<int16_t> groupNo = chosenGroupNo();
    if (!groupNo) {
        return;
    }
    setProgressVisible(ProgressBar::Bar1, true);
    // The mode is taken once: a change of the check box in mid-run does not reach this run.
    ExportMode mode = Check1->isChecked() ? ExportMode::MultipleFiles : ExportMode::SingleFile;
    beginActivity();
    mnuFileOpen->setEnabled(false);
    showExportRunning(true);
    // doStuff always brings the panes and bars back to idle; its failure is shown here.
    lastRun_ = doStuff(
        state_.packagePath, state_.header, state_.carryOver, *groupNo, mode, shipsFolder_, *this,
        kDefaultMaxOutputBytes, {},
        [this](const GroupObjects& objects, int rowNo) { objectTableChanged(objects, rowNo); });
    showExportRunning(false);
    // A No to the size question said enough already.
    const bool failed = !lastRun_.error.empty() && !lastRun_.outputRefused;
    if (failed) {
        showMessage(lastRun_.error, kAppTitle);
    }
    mnuFileOpen->setEnabled(true);
    mnuViewOutputFolder->setEnabled(lastRun_.finished);
    if (lastRun_.finished) {
        RunOutcome shown = lastRun_;
        shown.modelFolder = shownPath(lastRun_.modelFolder);
        setStatusBarText(runSummary(shown));
    } else if (failed) {
        // The message box goes away; the reason stays in view, in the status bar without the
        // package's folder, which would leave no room for it.
        addSummary("Export failed: ", lastRun_.error);
        std::string reason = lastRun_.error;
        const std::string& file = lastRun_.errorFile;
        if (!file.empty() && reason.starts_with(file + ": ")) {
            reason.replace(0, file.size(), std::filesystem::path(file).filename().string());
        }
        setStatusBarText("Export failed: " + reason);
    }
    endActivity();
    refreshPreview();
}

std::string Form1::shownPath(const std::filesystem::path& path) const {
    return homeShortened(path, toPathText(QDir::homePath()));
}

void Form1::mnuFileExit_Click() {
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (isRunning()) {
        // The run stops at its next event pump and unwinds, closing its files; endActivity()
        // then closes the window.
        leaveRequested_ = true;
        if (cataloguing_) {
            // The catalogue's workers stop after the packages in hand, as on a terminate signal.
            requestCancellation(SIGTERM);
        }
        event->ignore();
        return;
    }
    event->accept();
}

void Form1::beginActivity() {
    running_ = true;
    enableCommands();
}

void Form1::enableCommands() {
    mnuFileExportGltf->setEnabled(packageUsable_ && !running_);
    mnuFileMakeCatalogue->setEnabled(!running_);
}

void Form1::endActivity() {
    if (!leaveRequested_) {
        frames_.flush();
    }
    running_ = false;
    enableCommands();
    if (leaveRequested_) {
        close();
    }
}

QString Form1::statusBarText() const {
    return statusBarLabel_->text();
}

LogPane* Form1::pane(Pane which) const {
    return which == Pane::Info ? Text1 : which == Pane::Details ? Text2 : Text3;
}

FloatProgressBar* Form1::progressBar(ProgressBar which) const {
    return which == ProgressBar::Bar1 ? ProgressBar1 : ProgressBar2;
}

void Form1::addInfo(std::string_view text) {
    Text1->appendLine(fromBytes(text));
    checkCancel();
}

void Form1::addDetail(std::string_view text) {
    Text2->appendLine(fromBytes(text));
    checkCancel();
}

void Form1::addSummary(std::string_view label, std::string_view value) {
    Text3->appendLine(fromBytes(label) + fromBytes(value));
}

void Form1::clearPane(Pane which) {
    pane(which)->clearText();
}

void Form1::setStatus(std::string_view text) {
    lblStatus->setText(fromBytes(text));
    frames_.tick();
}

void Form1::setStatusBarText(std::string_view text) {
    statusBarLabel_->setText(fromBytes(text));
}

void Form1::setProgressVisible(ProgressBar bar, bool visible) {
    progressBar(bar)->setVisible(visible);
}

void Form1::setProgressMax(ProgressBar bar, float max) {
    progressBar(bar)->setMax(max);
}

void Form1::advanceProgressBy(ProgressBar bar, int64_t steps) {
    // Most steps change nothing the bar shows, and cost no look at the clock.
    if (progressBar(bar)->advanceBy(steps)) {
        frames_.tick();
    }
}

void Form1::resetProgress(ProgressBar bar) {
    progressBar(bar)->reset();
}

void Form1::setBusyPointer(bool busy) {
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    // The panes show their own text cursor; the busy pointer covers them too.
    for (LogPane* logPane : {Text1, Text2, Text3}) {
        logPane->viewport()->setCursor(busy ? Qt::WaitCursor : Qt::IBeamCursor);
    }
}

void Form1::showExportRunning(bool running) {
    setBusyPointer(running);
    cmdGo->setVisible(!running);
}

void Form1::checkCancel() {
    // Events run once a frame; once the user has asked to leave, every pump stops the run,
    // whether a frame falls on it or not.
    if (!leaveRequested_) {
        frames_.tick();
    }
    if (leaveRequested_) {
        throw runCancelled();
    }
}

void Form1::paintChanges() {
    for (LogPane* logPane : {Text1, Text2, Text3}) {
        logPane->updateScrollRange();
    }
    // A widget just shown asks for its paint through an event posted to itself, and the first
    // change since the last paint has posted the window an update request. Sent now, they paint
    // all that changed since, and only that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void Form1::showMessage(std::string_view text, std::string_view title) {
    if (leaveRequested_) {
        return;
    }
    // The window behind the message shows everything reported before it.
    frames_.flush();
    messageBox(this, text, title, QMessageBox::Ok);
}

bool Form1::askYesNo(std::string_view text, std::string_view title) {
    if (leaveRequested_) {
        return false;
    }
    frames_.flush();
    return messageBox(this, text, title, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void Form1::objectTableChanged(const GroupObjects& objects, int rowNo) {
    if (rowNo <= 0) {
        ListView1->clear();
    }
    int first = rowNo <= 0 ? 1 : rowNo;
    int last = rowNo <= 0 ? objects.rowCount() : rowNo;
    for (int r = first; r <= last && r <= objects.rowCount(); ++r) {
        while (ListView1->topLevelItemCount() < r) {
            new QTreeWidgetItem(ListView1);
        }
        QTreeWidgetItem* item = ListView1->topLevelItem(r - 1);
        const ObjectRow row = objectRowOf(r, objects.row(r));
        for (int cell = 0; cell < kObjectTableColumns; ++cell) {
            QString text = fromBytes(row.cells[static_cast<size_t>(cell)]);
            // The cell keeps every character; the NULs that fill up a name show as blanks.
            item->setData(cell, kObjectCellRole, text);
            item->setText(cell, QString(text).replace(QChar(u'\0'), QLatin1Char(' ')));
        }
    }
}

}  // namespace pak
