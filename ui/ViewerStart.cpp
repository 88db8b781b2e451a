/*
 * Picks between two start paths. With a package, it builds, loads and opens the main window at
 * once, and the splash is never shown. Without one, building the main window waits until the
 * splash emits left.
 */
#include "ui/ViewerStart.h"

#include "ui/Form1.h"
#include "ui/frmSplash.h"

namespace pak {

void startViewer(frmSplash& splash, std::unique_ptr<Form1>& mainWindow,
                 const std::filesystem::path& programFolder,
                 const std::filesystem::path& userShipsFolder, const QString& package) {
    if (!package.isEmpty()) {
        mainWindow = std::make_unique<Form1>(programFolder, userShipsFolder);
        mainWindow->load();
        mainWindow->openPackage(package);
        return;
    }
    // The folders are copied into the lambda because it runs after this call returns; mainWindow
    // is captured by reference, so the caller's pointer must outlive the splash.
    QObject::connect(&splash, &frmSplash::left, [&mainWindow, programFolder, userShipsFolder] {
        if (!mainWindow) {
            mainWindow = std::make_unique<Form1>(programFolder, userShipsFolder);
            mainWindow->load();
        }
    });
    splash.showCentred();
}

}  // namespace pak
