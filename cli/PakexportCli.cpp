#include "cli/PakexportCli.h"

#include <ostream>

#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/PackCommand.h"
#include "cli/RenderCommand.h"
#include "cli/StreamingDisplay.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/SafeName.h"
#include "util/Version.h"

namespace {

constexpr const char* kUsage =
    "Usage: pakexport info PACKAGE...\n"
    "       pakexport export PACKAGE... [--group N|all] [--format F] [--scale F] [--multiple]\n"
    "                        [--out DIR] [--log-dir DIR] [--max-output SIZE] [-j N] [--]\n"
    "                        PACKAGE...\n"
    "       pakexport render PACKAGE... [--group N] [--size WxH] [--out FILE.png]\n"
    "       pakexport pack MODEL --into ORIGINAL.pak [--group N] [--scale F] [--out NEW.pak]\n"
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
    "  pack MODEL        put an edited .glb or .gltf MODEL back into a package: a copy of\n"
    "                    --into ORIGINAL.pak whose group --group N (default 0) is made of the\n"
    "                    model's objects, matched by name; --scale F as it was exported with;\n"
    "                    written to --out NEW.pak (never ORIGINAL), by default to\n"
    "                    <model name>-packed.pak beside the model, never over an existing file\n"
    "\n"
    "Options of export:\n"
    "  --group N         the group to export, 0 (the most detailed, the default) to the\n"
    "                    package's number of groups - 1; \"all\" exports every group, each\n"
    "                    into its own <model>_lod<N> files\n"
    "  --format F        what to write into DIR/<model name>/:\n"
    "                    classic  (default) what the viewer's Go writes: <model>_lod<N>.obj\n"
    "                             and .mtl with PCX textures; for tools made for the viewer\n"
    "                    glb      one binary glTF 2.0 file <model>_lod<N>.glb with its PNG\n"
    "                             textures inside; the first choice for Blender, game engines,\n"
    "                             assimp and web viewers\n"
    "                    gltf     glTF 2.0 as <model>_lod<N>.gltf + .bin and one PNG per texture;\n"
    "                             for tools and people that edit the JSON or the images\n"
    "                    obj      a standard Wavefront OBJ + MTL with PNG textures, for tools\n"
    "                             that read OBJ only (Blender, assimp, tinyobjloader, MeshLab)\n"
    "                    obj, gltf and glb stand the model up (+Y up, front towards +Z) and\n"
    "                    never replace a PNG that differs from theirs (they write <name>-2.png)\n"
    "  --scale F         multiply the package units by F (obj, gltf and glb; default 1)\n"
    "  --multiple        one OBJ file per object instead of one for the whole group (classic\n"
    "                    and obj)\n"
    "  --out DIR         the output folder (default: ships), created when missing\n"
    "  --log-dir DIR     write the lines of the viewer's Info, Details and Summary panes to\n"
    "                    DIR/info.log, DIR/details.log and DIR/summary.log; with several\n"
    "                    packages, to DIR/<package name>/ for each (demo.pak: DIR/demo/)\n"
    "\n"
    "  -j N, --jobs N    export N packages at a time (default 1); the files written and the\n"
    "                    lines printed are those of a run one after the other\n"
    "  --max-output SIZE refuse a package whose group could write more than SIZE (K, M, G or\n"
    "                    T for KiB to TiB; default 16G): a damaged count can claim more than a\n"
    "                    disk holds\n"
    "  --                every word after it is a package, also one that begins with \"-\"\n"
    "\n"
    "Options:\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every package was read or exported, 1 when any was refused or failed\n"
    "(the others are still done), 2 on a wrong call (also a group the package does not have;\n"
    "for pack, an output that names the original or exists without --out),\n"
    "130 or 143 when SIGINT or SIGTERM stopped the run (its unfinished files are removed).\n";

int info(const std::vector<std::string>& packages, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string& path = packages[i];
        if (packages.size() > 1) {
            out << (i > 0 ? "\n" : "") << "==> " << terminalText(path) << " <==\n";
        }
        StreamingDisplay display;
        display.printInfoTo(out);
        PakHeader header;
        try {
            const HeaderReading reading = inspectPackage(path, display, header);
            if (!reading.accepted()) {
                err << "pakexport: " << terminalText(path + ": " + reading.refusal()) << '\n';
                status = kExitFailed;
            }
        } catch (const PakError& error) {
            err << "pakexport: " << terminalText(path + ": " + error.what()) << '\n';
            status = kExitFailed;
        }
        out.flush();
        if (int signalNo = cancellationSignal(); signalNo != 0) {
            return kExitSignalBase + signalNo;
        }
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
        bool optionsEnded = !packages.empty() && packages.front() == "--";
        if (optionsEnded) {
            packages.erase(packages.begin());
        }
        if (packages.empty()) {
            err << "pakexport: info needs at least one package\n" << kUsage;
            return kExitUsage;
        }
        for (const std::string& package : packages) {
            if (!optionsEnded && package.size() > 1 && package[0] == '-') {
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
    if (command == "pack") {
        std::string problem;
        std::optional<PackOptions> options =
            parsePackOptions({args.begin() + 1, args.end()}, problem);
        if (!options) {
            err << "pakexport: " << problem << '\n' << kUsage;
            return kExitUsage;
        }
        return packCommand(*options, out, err);
    }
    err << "pakexport: unknown command " << command << '\n' << kUsage;
    return kExitUsage;
}
