#pragma once

#include <QString>
#include <filesystem>
#include <memory>

namespace pak {

class Form1;
class frmSplash;

// Starts the viewer. Without `package`, shows the splash window, whose key press or logo click
// then loads and shows the main window into `mainWindow`; with one (`pakviewer FILE`), the main
// window at once, with the package opened as File > Open opens it. The exports go under
// `programFolder` (or into `userShipsFolder`, see Form1).
void startViewer(frmSplash& splash, std::unique_ptr<Form1>& mainWindow,
                 const std::filesystem::path& programFolder,
                 const std::filesystem::path& userShipsFolder = {}, const QString& package = {});

}  // namespace pak
