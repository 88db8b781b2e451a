#pragma once

#include <filesystem>
#include <memory>

#include "export/common/ExportMode.h"

class QApplication;

namespace pak {

class Form1;

// The viewer window driven as a user drives it: a fresh Form1 in the chosen view, then File >
// Open of the package and Go, with every pane line, repaint and event pump of a real run. It
// runs offscreen unless QT_QPA_PLATFORM names another platform.
class WindowExport {
  public:
    enum class View {
        Compact,  // the window as it starts: the panes lie outside the visible area
        Details,  // Debug Mode with the Details tab in front, where most lines go
    };

    WindowExport();
    ~WindowExport();

    // Creates and shows the window whose "ships" folder lies in `programFolder` (untimed).
    void open(const std::filesystem::path& programFolder, View view);
    // Opens `package` and exports its first group in `mode` (the part that is timed).
    void exportPackage(const std::filesystem::path& package, ExportMode mode);
    void close();

  private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<Form1> form_;
};

}  // namespace pak
