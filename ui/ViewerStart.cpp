#include "ui/ViewerStart.h"

#include "ui/Form1.h"
#include "ui/frmSplash.h"

void startWithSplash(frmSplash& splash, std::unique_ptr<Form1>& mainWindow,
                     const std::filesystem::path& programFolder,
                     const std::filesystem::path& userShipsFolder, const QString& packageToOpen) {
    QObject::connect(&splash, &frmSplash::left,
                     [&mainWindow, programFolder, userShipsFolder, packageToOpen] {
                         if (!mainWindow) {
                             mainWindow = std::make_unique<Form1>(programFolder, userShipsFolder);
                             mainWindow->load();
                             if (!packageToOpen.isEmpty()) {
                                 mainWindow->openPackage(packageToOpen);
                             }
                         }
                     });
    splash.showCentred();
}

void startWithPackage(std::unique_ptr<Form1>& mainWindow,
                      const std::filesystem::path& programFolder, const QString& package,
                      const std::filesystem::path& userShipsFolder) {
    mainWindow = std::make_unique<Form1>(programFolder, userShipsFolder);
    mainWindow->load();
    mainWindow->openPackage(package);
}
