#include "cli/PakexportCli.h"

#include <ostream>

#include "cli/ExportCommand.h"
#include "cli/RenderCommand.h"
#include "model/PakInfo.h"
#include "util/Errors.h"
#include "util/RecordingDisplay.h"
#include "util/Version.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: pakexport info PACKAGE...\n"
    "       pakexport export PACKAGE... [--group N] [--multiple] [--out DIR] [--log-dir DIR]\n"
    "       pakexport render PACKAGE... [--group N] [--size WxH] [--out FILE.png]\n"
    "       pakexport --help | --version\n";

constexpr const char* kHelp =
    "Reads the model packages (.pak) of \"Zarnith: The Velmar\".\n"
    "\n"
    "Commands:\n"
    "  info PACKAGE...   print the header of each package, as the viewer's Info pane shows it\n"
    "  export PACKAGE... export one level-of-detail group of each package to Wavefront OBJ and\n"
    "                    MTL files and PCX textures, in the folder DIR/<model name>/\n"
    "  render PACKAGE... draw one level-of-detail group of each package as the viewer's preview\n"
    "                    shows it at first, into a PNG (default <package name>_lod<N>.png in\n"
    "                    the current folder; --size WxH, default 512x512, at most 8192 a side\n"
    "                    and 4096x4096 pixels in all; --out FILE.png for a single package)\n"
    "\n"
    "Options of export:\n"
    "  --group N         the group to export, 0 (the most detailed, the default) to the\n"
    "                    package's number of groups - 1\n"
    "  --multiple        one OBJ file per object instead of one for the whole group\n"
    "  --out DIR         the output folder (default: ships), created when missing\n"
    "  --log-dir DIR     write the lines of the viewer's Info, Details and Summary panes to\n"
    "                    DIR/info.log, DIR/details.log and DIR/summary.log; with several\n"
    "                    packages, to DIR/<package name>/ for each (demo.pak: DIR/demo/)\n"
    "\n"
    "Options:\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every package was read or exported, 1 when any was refused or failed\n"
    "(the others are still done), 2 on a wrong call (also a group the package does not have).\n";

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
            const HeaderReading reading = inspectPackage(path, display, header);
            printLines(display, Pane::Info, out);
            if (!reading.accepted()) {
                err << "pakexport: " << path << ": " << reading.refusal() << '\n';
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

int runPakexport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool errIsTerminal) {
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
    if (command == "export") {
        std::string problem;
        std::optional<ExportOptions> options =
            parseExportOptions({args.begin() + 1, args.end()}, problem);
        if (!options) {
            err << "pakexport: " << problem << '\n' << kUsage;
            return kExitUsage;
        }
        options->showProgress = errIsTerminal;
        return exportPackages(*options, out, err);
    }
    if (command == "render") {
        std::string problem;
        std::optional<RenderOptions> options =
            parseRenderOptions({args.begin() + 1, args.end()}, problem);
        if (!options) {
            err << "pakexport: " << problem << '\n' << kUsage;
            return kExitUsage;
        }
        return renderPackages(*options, out, err);
    }
    err << "pakexport: unknown command " << command << '\n' << kUsage;
    return kExitUsage;
}
