#pragma once

#include <QString>
#include <filesystem>
#include <memory>

class Form1;
class QString;
class frmSplash;

// Shows the splash window; its key press or logo click then loads and shows the main window
// into `mainWindow`, whose exports go under `programFolder` (or into `userShipsFolder`, see
// Form1), and opens `packageToOpen` in it when one is given.
void startWithSplash(frmSplash& splash, std::unique_ptr<Form1>& mainWindow,
                     const std::filesystem::path& programFolder,
                     const std::filesystem::path& userShipsFolder = {},
                     const QString& packageToOpen = {});

// `pakviewer FILE`: the main window at once, without the splash, with FILE opened as File >
// Open opens it.
void startWithPackage(std::unique_ptr<Form1>& mainWindow,
                      const std::filesystem::path& programFolder, const QString& package,
                      const std::filesystem::path& userShipsFolder = {});
