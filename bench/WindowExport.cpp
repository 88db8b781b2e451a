/*
 * Drives the viewer's main window inside a QApplication that this object owns, choosing the
 * offscreen platform unless another one is set. Exports go through the same form controls a user
 * clicks, and the run fails when the form reports that its last run did not finish.
 */
#include "bench/WindowExport.h"

#include <QApplication>
#include <QCheckBox>
#include <cstdio>
#include <stdexcept>

#include "ui/Form1.h"
#include "ui/TabControl.h"

namespace pak {

namespace {

// QApplication keeps a reference to argc and to argv for its whole life, so both live in static
// storage rather than in locals.
int argumentCount = 1;
char programName[] = "pak_bench";
char* arguments[] = {programName, nullptr};

constexpr int kDetailsTab = 2;

}  // namespace

WindowExport::WindowExport() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The offscreen platform warns about window hints it has no use for.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Only critical and fatal messages reach stderr.
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    });
    application_ = std::make_unique<QApplication>(argumentCount, arguments);
    // This keeps closing the form from quitting the application, so one application can serve
    // several open and close cycles.
    QApplication::setQuitOnLastWindowClosed(false);
}

WindowExport::~WindowExport() {
    form_.reset();
}

void WindowExport::open(const std::filesystem::path& programFolder, View view) {
    std::filesystem::create_directories(programFolder);
    form_ = std::make_unique<Form1>(programFolder);
    form_->load();
    if (view == View::Details) {
        form_->mnuFileDebug->trigger();
        form_->SSTab1->setCurrentIndex(kDetailsTab);
    }
    // Pending show and layout events are handled here, before the timed export starts.
    QCoreApplication::processEvents();
}

void WindowExport::exportPackage(const std::filesystem::path& package, ExportMode mode) {
    form_->openPackage(QString::fromStdString(package.string()));
    form_->Check1->setChecked(mode == ExportMode::MultipleFiles);
    form_->cmdGo_Click();
    if (!form_->lastRun().finished) {
        throw std::runtime_error("the export through the window failed: " + form_->lastRun().error);
    }
}

void WindowExport::close() {
    form_.reset();
}

}  // namespace pak
