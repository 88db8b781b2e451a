// The viewer: the splash window, then the main window. A package named on the command line
// (as a file manager passes it) is opened once the main window is there.

#include <QApplication>
#include <memory>

#include "ui/Form1.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"
#include "util/Version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pakviewer"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));

    std::unique_ptr<Form1> mainWindow;
    frmSplash splash;
    const QStringList arguments = QApplication::arguments();
    startWithSplash(splash, mainWindow, Form1::defaultProgramFolder(),
                    Form1::defaultUserShipsFolder(),
                    arguments.size() > 1 ? arguments[1] : QString());
    return QApplication::exec();
}
