// Makes the published screenshot of the main window (dist/screenshots/main-window.png): the
// viewer as an installed one runs, exporting into ~/Documents/PAK Viewer/ships/, after Go on a
// package, in the full layout. It exports into the home folder it is given, so run it with HOME
// set to a fresh folder, and without a display (QT_QPA_PLATFORM=offscreen).
//   window_screenshot PACKAGE.pak OUTPUT.png

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <iostream>

#include "ui/Form1.h"

using namespace pak;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: window_screenshot PACKAGE.pak OUTPUT.png\n";
        return 2;
    }
    // Not the build's folder of the viewer: the window takes the installed viewer's folder.
    Form1 form(Form1::defaultProgramFolder(), Form1::defaultUserShipsFolder());
    form.load();
    form.openPackage(QString::fromLocal8Bit(argv[1]));
    form.cmdGo->click();
    if (!form.lastRun().finished) {
        std::cerr << "window_screenshot: the export failed: " << form.lastRun().error << '\n';
        return 1;
    }
    form.mnuFileDebug->trigger();
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "window_screenshot: cannot write " << argv[2] << '\n';
        return 1;
    }
    std::cout << "exported into " << form.shipsFolder().string() << '\n';
    return 0;
}
