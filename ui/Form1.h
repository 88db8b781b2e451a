#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "export/classic/ExportRun.h"
#include "model/PakInfo.h"
#include "pack/PackRun.h"
#include "ui/ElidedLabel.h"
#include "ui/FramePacer.h"
#include "ui/ViewerState.h"
#include "ui/WindowLayouts.h"
#include "util/RunDisplay.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;

namespace pak {

class CompareWindow;
class FloatProgressBar;
struct CatalogSummary;
class LogPane;
class PreviewWindow;
class TabControl;

// The four level-of-detail options, index 0 ("High") to 3 ("Unknown").
inline constexpr int kLodOptionCount = 4;

// The main window. It shows the core's reports through the RunDisplay operations, keeps the
// state the core works on between commands, hands File > Open to getPAKinfo and Go to doStuff,
// and sets the pointer, the options and Go from what they return. The controls carry their
// design names.
class Form1 : public QMainWindow, public RunDisplay {
    Q_OBJECT

  public:
    // The item data role of ListView1 that holds a cell's text with every character as read.
    static constexpr int kObjectCellRole = Qt::UserRole;

    // `programFolder` holds the "ships" folder the exports go into. Given `userShipsFolder`,
    // the exports go there instead unless the program lies in its build folder and that can
    // hold "ships" (see chooseShipsFolder).
    explicit Form1(std::filesystem::path programFolder = defaultProgramFolder(),
                   std::filesystem::path userShipsFolder = {}, QWidget* parent = nullptr);

    static std::filesystem::path defaultProgramFolder();
    // "PAK Viewer/ships" in the user's documents folder (in the application data folder when
    // there is no documents folder).
    static std::filesystem::path defaultUserShipsFolder();

    // The start-up: compact layout, the "ships" folder, options and Go disabled, progress bars
    // hidden, the idle status, the object list's columns; then the window shows itself.
    void load();

    // The menu commands and the Go button.
    void mnuFileOpen_Click();
    void mnuFileExit_Click();
    void cmdGo_Click();
    // File > Export as glTF...: the chosen group as GLB into the model folder; the status bar
    // then shows the export's summary line.
    void mnuFileExportGltf_Click();
    // File > Pack from glTF...: asks for an edited model, then packFromGltfWithPlan.
    void mnuFilePackGltf_Click();
    // Reads `model` and shows the plan of packing it into the open package's chosen group
    // (PackPlanDialog); only on Pack asks `askWhere` for the new package's name and packs it
    // (packFromGltf). A model that cannot be packed is said in a message box, and nothing is
    // written. True when written.
    bool packFromGltfWithPlan(
        const std::filesystem::path& model,
        const std::function<std::optional<std::filesystem::path>()>& askWhere);
    // Packs `model` into the open package's chosen group, writes the new package to `out`,
    // opens it (so the preview shows it) and shows the packing's summary line in the status
    // bar; a failure is said there instead, and the open package stays. True when written.
    bool packFromGltf(const std::filesystem::path& model, const std::filesystem::path& out);
    // File > Compare with...: asks for another package, then compareWith.
    void mnuFileCompare_Click();
    // Compares the open package with `other` as `pakexport diff` does and shows the result in
    // the compare window; a package that cannot be read is said in a message box. True when
    // shown.
    bool compareWith(const std::filesystem::path& other);
    CompareWindow* compareWindow() const { return compare_; }
    // File > Make Catalogue...: asks for a folder of packages and the site's folder (proposing
    // defaultCatalogueFolder), then makeCatalogue.
    void mnuFileMakeCatalogue_Click();
    // Catalogues the packages under `packages` into the site `site` as `pakexport catalog` does,
    // on a worker thread, with the progress bars and the status; then opens its index.html in
    // the desktop's browser. A site folder that holds other files is used only on Yes. A
    // refusal or a failure is said in a message box, and so are the packages that could not be
    // catalogued. Closing the window stops the run and leaves the
    // site's index of the run before. True when the site was written.
    bool makeCatalogue(const std::filesystem::path& packages, const std::filesystem::path& site);
    // "catalogues/<name of the packages' folder>" beside the ships folder: in the installed
    // viewer "~/Documents/PAK Viewer/catalogues/<name>", one site for each folder catalogued.
    std::filesystem::path defaultCatalogueFolder(const std::filesystem::path& packages) const;
    // File > Open once the dialog has given `path`.
    void openPackage(const QString& path);
    // The header inspection of File > Open: resets the options and Go, inspects the package at
    // `fileOpened` into the window's header (inspectPackage), then says that a refused version
    // is not supported, or enables and selects the options (setLODoptions) and gives Go the
    // focus. True unless the version is refused; a failure of the inspection is thrown, with
    // the pointer the arrow again.
    bool getPAKinfo(const std::string& fileOpened);
    // Enables and selects the level-of-detail options for a package of `noOfGroups` groups.
    void setLODoptions(int32_t noOfGroups);
    // View > Preview: shows the preview window, which then follows the package and the
    // level-of-detail options.
    void mnuViewPreview_Click();
    // View > Open output folder: the model folder of the last finished export.
    void mnuViewOutputFolder_Click();
    PreviewWindow* preview() const { return preview_; }

    bool isFullLayout() const;
    // An inspection or an export is running.
    bool isRunning() const { return running_; }
    // The group the level-of-detail options choose (0-based); none when no option is enabled
    // or none is selected: Go then does nothing.
    std::optional<int16_t> chosenGroupNo() const;
    // What packing `model` into the open package's chosen level takes, written to `out`; none
    // while a run goes, no package is open or no level is chosen.
    std::optional<PackOptions> packOptionsFor(const std::filesystem::path& model,
                                              const std::filesystem::path& out) const;
    const PakHeader& header() const { return state_.header; }
    const std::string& packagePath() const { return state_.packagePath; }
    // How the last export from Go ended.
    const RunOutcome& lastRun() const { return lastRun_; }
    const std::filesystem::path& shipsFolder() const { return shipsFolder_; }
    QString statusBarText() const;
    LogPane* pane(Pane which) const;
    // What paces the panes, the status, the progress bars and the event pumps of a run.
    FramePacer& framePacer() { return frames_; }

    // RunDisplay
    void addInfo(std::string_view text) override;
    void addDetail(std::string_view text) override;
    using RunDisplay::addSummary;
    void addSummary(std::string_view label, std::string_view value) override;
    void clearPane(Pane pane) override;
    void setStatus(std::string_view text) override;
    void setStatusBarText(std::string_view text) override;
    void setProgressVisible(ProgressBar bar, bool visible) override;
    void setProgressMax(ProgressBar bar, float max) override;
    void advanceProgress(ProgressBar bar) override { advanceProgressBy(bar, 1); }
    void advanceProgressBy(ProgressBar bar, int64_t steps) override;
    void resetProgress(ProgressBar bar) override;
    // Lets events run once a frame; once the user has asked to leave, throws runCancelled().
    void checkCancel() override;
    bool askYesNo(std::string_view text, std::string_view title) override;

    // The window's own elements, which it sets around the core's runs.
    void setBusyPointer(bool busy);
    // Modal message with an OK button and no icon, under `title`.
    void showMessage(std::string_view text, std::string_view title);
    // The object list shows `objects`: row `rowNo` (counted from 1) was added or filled, or, for
    // rowNo 0, the whole list changed (it was emptied).
    void objectTableChanged(const GroupObjects& objects, int rowNo);

    // The controls.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileExportGltf = nullptr;
    QAction* mnuFilePackGltf = nullptr;
    QAction* mnuFileCompare = nullptr;
    QAction* mnuFileMakeCatalogue = nullptr;
    QAction* mnuFileDebug = nullptr;
    QAction* mnuFileExit = nullptr;
    TabControl* SSTab1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QRadioButton*, kLodOptionCount> Option1{};
    FloatProgressBar* ProgressBar1 = nullptr;
    QCheckBox* Check1 = nullptr;
    FloatProgressBar* ProgressBar2 = nullptr;
    ElidedLabel* lblStatus = nullptr;
    QPushButton* cmdGo = nullptr;
    LogPane* Text1 = nullptr;
    LogPane* Text3 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    LogPane* Text2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewPreview = nullptr;
    QAction* mnuViewOutputFolder = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A .pak file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    FloatProgressBar* progressBar(ProgressBar which) const;
    void createMenus();
    // `path` as the status bar shows it: whole, with "~/" for the home folder.
    std::string shownPath(const std::filesystem::path& path) const;
    // After a refused or failed inspection nothing can be exported: options and Go disabled.
    void disableExport();
    // Shows the chosen group in the preview, when the preview is open.
    void refreshPreview();
    void createTabs();
    void createGeneralTab(QWidget* page);
    void createStatusBar();
    void arrangeTabOrder();
    void createObjectColumns();

    void mnuFileDebug_Click(bool checked);
    void applyLayout(const WindowLayout& layout);
    void centreOnScreen();
    // Paints what a run changed; the pacer's work at each frame and at a flush.
    void paintChanges();
    // The hourglass and Go hidden while the core runs an export; the arrow and Go after it.
    void showExportRunning(bool running);
    // Shows what a finished catalogue run did and opens its index.html.
    void showCatalogueEnd(const std::filesystem::path& site, const CatalogSummary& summary,
                          double seconds);
    // An inspection, an export or a packing begins: the commands that start one are disabled.
    void beginActivity();
    // File > Export as glTF... is enabled while an accepted package is open and nothing runs.
    void enableCommands();
    // Shows the end of a run whole, and leaves the window once a run that the user interrupted
    // has unwound.
    void endActivity();

    std::filesystem::path programFolder_;
    std::filesystem::path userShipsFolder_;
    std::filesystem::path shipsFolder_;
    QButtonGroup* optionGroup_ = nullptr;
    ElidedLabel* statusBarLabel_ = nullptr;

    // The state the core works on between commands; its package path is the file the dialog
    // gave last.
    ViewerState state_;
    RunOutcome lastRun_;

    bool running_ = false;
    bool leaveRequested_ = false;
    // A catalogue runs on its worker thread; closing the window asks it to stop.
    bool cataloguing_ = false;
    // The last inspection accepted the package whole.
    bool packageUsable_ = false;
    PreviewWindow* preview_ = nullptr;
    CompareWindow* compare_ = nullptr;
    // The display operations change the widgets at once; through it they paint and let events run
    // once a frame.
    FramePacer frames_;
    // What the preview shows: the opening (counted) and the group; none before it shows any.
    int openings_ = 0;
    std::optional<std::pair<int, int16_t>> previewShows_;
};

}  // namespace pak
