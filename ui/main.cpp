// The viewer: the splash window, then the main window.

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
    startWithSplash(splash, mainWindow, Form1::defaultProgramFolder());
    return QApplication::exec();
}
