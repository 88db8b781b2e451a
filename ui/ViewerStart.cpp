#include "ui/ViewerStart.h"

#include "ui/Form1.h"
#include "ui/frmSplash.h"

void startWithSplash(frmSplash& splash, std::unique_ptr<Form1>& mainWindow,
                     const std::filesystem::path& programFolder) {
    QObject::connect(&splash, &frmSplash::left, [&mainWindow, programFolder] {
        if (!mainWindow) {
            mainWindow = std::make_unique<Form1>(programFolder);
            mainWindow->load();
        }
    });
    splash.showCentred();
}

void startWithPackage(std::unique_ptr<Form1>& mainWindow,
                      const std::filesystem::path& programFolder, const QString& package) {
    mainWindow = std::make_unique<Form1>(programFolder);
    mainWindow->load();
    mainWindow->openPackage(package);
}
