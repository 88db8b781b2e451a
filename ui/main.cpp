// The viewer: the splash window, then the main window; or, given a package, the main window with
// that package opened.

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

#include "ui/Form1.h"
#include "ui/ViewerStart.h"
#include "ui/frmSplash.h"
#include "util/Version.h"

using namespace pak;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pakviewer"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Views the model packages of \"Zarnith: The Velmar\"."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("package"), QStringLiteral("a .pak file to open"),
                                 QStringLiteral("[package]"));
    // Handles --help and --version by printing and ending the process; only the first positional
    // argument is used below.
    parser.process(app);

    // Declared before the splash so that it is destroyed after the splash, whose connection refers
    // to it.
    std::unique_ptr<Form1> mainWindow;
    frmSplash splash;
    const QStringList packages = parser.positionalArguments();
    startViewer(splash, mainWindow, Form1::defaultProgramFolder(), Form1::defaultUserShipsFolder(),
                packages.isEmpty() ? QString() : packages.front());
    // Runs until quit is called, for example by the splash when it is closed without leading on to
    // the main window.
    return QApplication::exec();
}
