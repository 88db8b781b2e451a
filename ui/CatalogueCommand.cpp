// File > Make Catalogue...: the packages of a folder as one static site, made by the catalogue
// that `pakexport catalog` runs, on a worker thread while the window shows its progress; the
// site's index.html is then opened in the desktop's browser.

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "catalog/CatalogRun.h"
#include "export/common/RunOutcome.h"
#include "ui/Form1.h"
#include "ui/TextConversions.h"
#include "util/Cancellation.h"
#include "util/FailureText.h"

namespace pak {

namespace {

constexpr std::string_view kCatalogueCancelled = "Catalogue cancelled";
constexpr std::string_view kCatalogueFailed = "Catalogue failed";
// The packages that could not be catalogued are named in the message box up to this many.
constexpr size_t kFailuresNamed = 10;

std::filesystem::path wholePath(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path whole = std::filesystem::weakly_canonical(path, ignored);
    return whole.empty() ? path.lexically_normal() : whole;
}

std::string failuresText(const std::vector<std::string>& failures) {
    std::string text = std::to_string(failures.size()) +
                       (failures.size() == 1 ? " package could not be catalogued:"
                                             : " packages could not be catalogued:");
    for (size_t i = 0; i < failures.size() && i < kFailuresNamed; ++i) {
        text += "\n" + failures[i];
    }
    if (failures.size() > kFailuresNamed) {
        text += "\n... and " + std::to_string(failures.size() - kFailuresNamed) + " more";
    }
    return text;
}

std::string progressText(size_t done, size_t total) {
    return "Cataloguing: " + std::to_string(done) + " of " + std::to_string(total) + " packages";
}

// A folder that holds something, and not a catalogue of an earlier run.
bool holdsOtherFiles(const std::filesystem::path& site) {
    std::error_code ignored;
    return std::filesystem::is_directory(site, ignored) &&
           !std::filesystem::is_empty(site, ignored) &&
           !std::filesystem::exists(site / "packages" / "catalog-state.json", ignored);
}

struct CatalogueOutcome {
    CatalogSummary summary;
    std::exception_ptr failure;
};

// Runs the catalogue on a worker thread; the calling thread runs the window's events meanwhile,
// and shows each package done on the window's first bar and its status.
CatalogueOutcome catalogueOnWorker(const CatalogRequest& request, Form1& window) {
    CatalogueOutcome outcome;
    // The reports may be shown after this returns, when the application quits in mid-run.
    auto shown = std::make_shared<size_t>(0);
    std::atomic<bool> finished{false};
    QEventLoop running;
    std::thread worker([&] {
        try {
            outcome.summary = makeCatalog(request, [&window, shown](size_t done, size_t all) {
                QMetaObject::invokeMethod(
                    &window,
                    [&window, shown, done, all] {
                        // A report that a later one overtook (while the display let events
                        // run) has nothing left to show.
                        if (done <= *shown) {
                            return;
                        }
                        const auto step = static_cast<int64_t>(done - *shown);
                        *shown = done;
                        window.setStatus(progressText(done, all));
                        window.advanceProgressBy(ProgressBar::Bar1, step);
                    },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&running, &QEventLoop::quit, Qt::QueuedConnection);
    });
    running.exec();
    if (!finished) {
        requestCancellation(SIGTERM);  // the application quits: the run stops as on a signal
    }
    worker.join();
    return outcome;
}

}  // namespace

std::filesystem::path Form1::defaultCatalogueFolder(const std::filesystem::path& packages) const {
    std::string name = wholePath(packages).filename().string();
    if (name.empty()) {
        name = "catalogue";  // the root folder
    }
    return shipsFolder_.parent_path() / "catalogues" / name;
}

void Form1::mnuFileMakeCatalogue_Click() {
    if (isRunning()) {
        return;
    }
    // The folder of the open package is the likeliest archive.
    const std::filesystem::path start =
        state_.packagePath.empty() ? shipsFolder_
                                   : std::filesystem::path(state_.packagePath).parent_path();
    const QString packages = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Make Catalogue: the folder of packages"), fromPath(start));
    if (packages.isEmpty()) {
        return;
    }
    // The proposed folder is made for the dialog to open in, and taken away again when the
    // dialog is cancelled and it is still empty.
    const std::filesystem::path proposed = defaultCatalogueFolder(toPathText(packages));
    std::error_code ignored;
    const bool made = std::filesystem::create_directories(proposed, ignored);
    const QString site = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Make Catalogue: the folder of the site"), fromPath(proposed));
    if (site.isEmpty()) {
        if (made) {
            std::filesystem::remove(proposed, ignored);
        }
        return;
    }
    makeCatalogue(toPathText(packages), toPathText(site));
}

bool Form1::makeCatalogue(const std::filesystem::path& packages,
                          const std::filesystem::path& site) {
    if (isRunning()) {
        return false;
    }
    // The catalogue skips what lies in its own site, so a site in the packages' folder itself
    // would find nothing; one inside it is fine, and keeps out of the catalogue.
    if (wholePath(site) == wholePath(packages)) {
        showMessage(
            "Not catalogued: the site needs a folder of its own, not the folder of the "
            "packages.\nChoose another folder (a new one inside it will do).",
            kAppTitle);
        return false;
    }
    std::size_t total = 0;
    setBusyPointer(true);
    try {
        total = findPackages({packages}, site).size();
    } catch (const std::exception& failure) {
        setBusyPointer(false);
        showMessage("Not catalogued: " + failureText(failure), kAppTitle);
        return false;
    }
    setBusyPointer(false);
    if (total == 0) {
        showMessage("Not catalogued: no package (*.pak) was found in\n" + packages.string(),
                    kAppTitle);
        return false;
    }

    if (holdsOtherFiles(site) &&
        !askYesNo("The folder " + site.string() +
                      " holds other files. Make the catalogue there all the same?\n"
                      "It writes index.html, catalog.json, catalog.csv, contact-sheet.png, "
                      "assets/ and packages/ there, and removes nothing it did not write.",
                  kAppTitle)) {
        return false;
    }
    CatalogRequest request;
    request.paths = {packages};
    request.site = site;
    request.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    request.threeFolder = PAK_THREE_JS_DIR;

    beginActivity();
    cataloguing_ = true;
    mnuFileOpen->setEnabled(false);
    showExportRunning(true);
    setStatus(progressText(0, total));
    setProgressMax(ProgressBar::Bar1, static_cast<float>(total));
    setProgressVisible(ProgressBar::Bar1, true);

    const auto start = std::chrono::steady_clock::now();
    const CatalogueOutcome outcome = catalogueOnWorker(request, *this);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    requestCancellation(0);
    cataloguing_ = false;

    resetProgress(ProgressBar::Bar1);
    setProgressVisible(ProgressBar::Bar1, false);
    showExportRunning(false);
    mnuFileOpen->setEnabled(true);
    bool written = false;
    if (outcome.failure) {
        std::string text;
        try {
            std::rethrow_exception(outcome.failure);
        } catch (const PakError& error) {
            text = error.kind() == ErrorKind::Cancelled ? "" : error.what();
        } catch (const std::exception& error) {
            text = failureText(error);
        }
        setStatus(text.empty() ? kCatalogueCancelled : kCatalogueFailed);
        if (!text.empty()) {
            setStatusBarText("Not catalogued: " + text);
            showMessage("Not catalogued: " + text, kAppTitle);
        }
    } else if (outcome.summary.cancelled) {
        setStatus(kCatalogueCancelled);
    } else {
        written = true;
        setStatus(kFinishedStatus);
        showCatalogueEnd(site, outcome.summary, seconds);
    }
    endActivity();
    return written;
}

void Form1::showCatalogueEnd(const std::filesystem::path& site, const CatalogSummary& summary,
                             double seconds) {
    const std::filesystem::path index = site / "index.html";
    setStatusBarText(catalogSummaryLine(summary, seconds, shownPath(index)));
    for (const std::string& failure : summary.failures) {
        addSummary("Not catalogued: ", failure);
    }
    if (!summary.viewerScripts) {
        addSummary("Warning: ", std::string("three.js was not found in ") + PAK_THREE_JS_DIR +
                                    ": the pages have no 3D view");
    }
    if (!summary.failures.empty()) {
        showMessage(failuresText(summary.failures), kAppTitle);
    }
    if (leaveRequested_) {
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(index)))) {
        showMessage("No browser here opens web pages. The catalogue is in\n" + site.string(),
                    kAppTitle);
    }
}

}  // namespace pak
