#include "cli/PakexportCli.h"

#include <ostream>

#include "model/HeaderInspection.h"
#include "util/Errors.h"
#include "util/RecordingDisplay.h"
#include "util/Version.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: pakexport info PACKAGE...\n"
    "       pakexport --help | --version\n";

constexpr const char* kHelp =
    "Reads the model packages (.pak) of \"Zarnith: The Velmar\".\n"
    "\n"
    "Commands:\n"
    "  info PACKAGE...   print the header of each package, as the viewer's Info pane shows it\n"
    "\n"
    "Options:\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every package was read, 1 when any was refused or could not be read,\n"
    "2 on a wrong call.\n";

// Writes a pane's text with the terminal's line ends.
void printLines(const RecordingDisplay& display, Pane pane, std::ostream& out) {
    for (const std::string& line : display.paneLines(pane)) {
        out << line << '\n';
    }
}

int info(const std::vector<std::string>& packages, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string& path = packages[i];
        if (packages.size() > 1) {
            out << (i > 0 ? "\n" : "") << "==> " << path << " <==\n";
        }
        RecordingDisplay display;
        PakHeader header;
        try {
            bool accepted = getPAKinfo(path, header, display);
            printLines(display, Pane::Info, out);
            if (!accepted) {
                err << "pakexport: " << path << ": " << kUnsupportedVersion << " (version "
                    << header.version << ")\n";
                status = kExitFailed;
            }
        } catch (const PakError& error) {
            printLines(display, Pane::Info, out);
            err << "pakexport: " << path << ": " << error.what() << '\n';
            status = kExitFailed;
        }
        out.flush();
    }
    return status;
}

}  // namespace

int runPakexport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << kUsage << '\n' << kHelp;
        return kExitOk;
    }
    if (command == "--version") {
        out << "pakexport " << kVersionText << '\n';
        return kExitOk;
    }
    if (command == "info") {
        std::vector<std::string> packages(args.begin() + 1, args.end());
        if (packages.empty()) {
            err << "pakexport: info needs at least one package\n" << kUsage;
            return kExitUsage;
        }
        for (const std::string& package : packages) {
            if (package.size() > 1 && package[0] == '-') {
                err << "pakexport: unknown option " << package << '\n' << kUsage;
                return kExitUsage;
            }
        }
        return info(packages, out, err);
    }
    err << "pakexport: unknown command " << command << '\n' << kUsage;
    return kExitUsage;
}
