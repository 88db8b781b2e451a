#include "cli/HelpText.h"

#include "export/ExportFormats.h"

namespace pak {

namespace {

constexpr const char* kInfoUsage = "pakexport info PACKAGE... [--json]\n";
constexpr const char* kExportUsage =
    "pakexport export PACKAGE... [--group N|all] [--format F] [--scale F] [--multiple]\n"
    "                        [--out DIR] [--log-dir DIR] [--max-output SIZE] [-j N] [--]\n"
    "                        PACKAGE...\n";
constexpr const char* kRenderUsage =
    "pakexport render PACKAGE... [--group N] [--size WxH] [--out FILE.png|DIR]\n"
    "                        [--background transparent|#RRGGBB]\n";
constexpr const char* kCatalogUsage =
    "pakexport catalog PATH... --out SITE [-j N] [--title TEXT] [--strict]\n";

constexpr const char* kPackUsage =
    "pakexport pack MODEL --into ORIGINAL.pak [--group N] [--scale F] [--out NEW.pak]\n";

constexpr const char* kIntro = "Reads the model packages (.pak) of \"Zarnith: The Velmar\".\n";

constexpr const char* kInfoHelp =
    "  info PACKAGE...   print the header of each package, as the viewer's Info pane shows it;\n"
    "                    a damaged package gets the lines that could be read, then why it is\n"
    "                    damaged on the error stream; --json prints one JSON\n"
    "                    array of each package's part of catalog.json instead\n";

constexpr const char* kExportHelp =
    "  export PACKAGE... export one level-of-detail group of each package to Wavefront OBJ and\n"
    "                    MTL files and PCX textures, in the folder DIR/<model name>/; a second\n"
    "                    package of the same model name in one call goes to <model name>-2/\n";

constexpr const char* kExportOptionsBeforeFormats =
    "Options of export:\n"
    "  --group N         the group to export, 0 (the most detailed, the default) to the\n"
    "                    package's number of groups - 1; \"all\" exports every group, each\n"
    "                    into its own <model>_lod<N> files\n"
    "  --format F        what to write into DIR/<model name>/:\n";

// After the list of formats.
constexpr const char* kExportOptionsAfterFormats =
    "                    obj, gltf and glb stand the model up (+Y up, front towards +Z) and\n"
    "                    never replace a PNG that differs from theirs (they write <name>-2.png)\n"
    "  --scale F         multiply the package units by F (obj, gltf and glb; default 1)\n"
    "  --multiple        one OBJ file per object instead of one for the whole group (classic\n"
    "                    and obj)\n"
    "  --out DIR         the output folder (default: ships), created when missing\n"
    "  --log-dir DIR     write the lines of the viewer's Info, Details and Summary panes to\n"
    "                    DIR/info.log, DIR/details.log and DIR/summary.log; with several\n"
    "                    packages, to DIR/<package name>/ for each (demo.pak: DIR/demo/)\n"
    "  -j N, --jobs N    export N packages at a time, 1 to 64 (default 1); the files written\n"
    "                    and the lines printed are those of a run one after the other\n"
    "  --max-output SIZE refuse a package whose group could write more than SIZE (K, M, G or\n"
    "                    T for KiB to TiB; default 16G): a damaged count can claim more than a\n"
    "                    disk holds\n"
    "  --                every word after it is a package, also one that begins with \"-\"\n"
    "A folder that the export made and left empty (a package failed) is removed again.\n";

constexpr const char* kRenderHelp =
    "  render PACKAGE... draw one level-of-detail group of each package as the viewer's preview\n"
    "                    shows it at first, into a PNG\n";

constexpr const char* kRenderOptions =
    "Options of render:\n"
    "  --group N         the group to draw (default 0)\n"
    "  --size WxH        the size of the picture: default 512x512, at most 8192 a side and\n"
    "                    4096x4096 pixels in all\n"
    "  --out FILE.png|DIR  the picture of a single package; or a folder (one that exists, or a\n"
    "                    name ending in \"/\") for <package name>_lod<N>.png of each package;\n"
    "                    missing folders are created (default: the current folder)\n"
    "  --background transparent|#RRGGBB\n"
    "                    what the model does not cover: see-through (alpha 0,\n"
    "                    the outline partly so) or a colour (default #181A22)\n";

constexpr const char* kCatalogHelp =
    "  catalog PATH...   one static site of the packages, each PATH a package or a\n"
    "                    folder searched for *.pak: index.html, a page per package\n"
    "                    (header, object tables, textures, 3D view, GLBs), pictures\n"
    "                    at 148x125 and 750x650, catalog.json and catalog.csv\n";

constexpr const char* kCatalogOptions =
    "Options of catalog:\n"
    "  --out SITE        the site's folder, created when missing; run again, only\n"
    "                    packages whose SHA-256 changed are redone\n"
    "  -j N, --jobs N    catalogue N packages at a time, 1 to 64 (default 1)\n"
    "  --title TEXT      the title of the index (default \"Model catalogue\")\n"
    "  --strict          exit with 1 when a package is damaged\n";

constexpr const char* kPackHelp =
    "  pack MODEL        put an edited .glb or .gltf MODEL back into a package: a copy of the\n"
    "                    original whose group is made of the model's objects, matched by name\n";

constexpr const char* kPackOptions =
    "Options of pack:\n"
    "  --into ORIGINAL.pak  the package the model was exported from; it is never changed\n"
    "  --group N         the group the model replaces (default 0)\n"
    "  --scale F         the --scale the model was exported with (default 1)\n"
    "  --out NEW.pak     the new package (never ORIGINAL); by default <model name>-packed.pak\n"
    "                    beside the model, never over an existing file\n";

constexpr const char* kCommonHelp =
    "Options:\n"
    "  -h, --help        show this help (after a command: that command's) and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every package was read or exported, 1 when any was\n"
    "refused, damaged or failed (the others are still done), 2 on a wrong call (also\n"
    "a group the package does not have; for pack, an output that names the\n"
    "original, or exists without --out), 130 or 143 when SIGINT or SIGTERM stopped\n"
    "the run (its unfinished files are removed). catalog exits 0 with damaged\n"
    "packages (1 with --strict), 1 when a package could not be read.\n";

std::string usage(const char* command, bool first) {
    return std::string(first ? "Usage: " : "       ") + command;
}

// Each format's name in a column of its own, its description beside it.
std::string formatList() {
    constexpr size_t kNameColumn = 20;
    constexpr size_t kNameWidth = 9;
    std::string list;
    for (const ExportFormatRow& format : exportFormats()) {
        std::string name(format.name);
        name.resize(kNameWidth, ' ');
        list += std::string(kNameColumn, ' ') + name;
        std::string_view description = format.description;
        for (size_t end = description.find('\n'); end != std::string_view::npos;
             end = description.find('\n')) {
            list += std::string(description.substr(0, end + 1)) +
                    std::string(kNameColumn + kNameWidth, ' ');
            description.remove_prefix(end + 1);
        }
        list += std::string(description) + "\n";
    }
    return list;
}

std::string exportOptions() {
    return kExportOptionsBeforeFormats + formatList() + kExportOptionsAfterFormats;
}

}  // namespace

std::string usageText() {
    return usage(kInfoUsage, true) + usage(kExportUsage, false) + usage(kRenderUsage, false) +
           usage(kPackUsage, false) + usage(kCatalogUsage, false) +
           "       pakexport --help | --version\n";
}

std::string helpText() {
    return usageText() + "\n" + kIntro + "\nCommands:\n" + kInfoHelp + kExportHelp + kRenderHelp +
           kPackHelp + kCatalogHelp + "\n" + exportOptions() + "\n" + kRenderOptions + "\n" +
           kPackOptions + "\n" + kCatalogOptions + "\n" + kCommonHelp;
}

std::optional<std::string> commandHelp(std::string_view command) {
    if (command == "info") {
        return usage(kInfoUsage, true) + "\n" + kInfoHelp + "\n" + kCommonHelp;
    }
    if (command == "export") {
        return usage(kExportUsage, true) + "\n" + kExportHelp + "\n" + exportOptions() + "\n" +
               kCommonHelp;
    }
    if (command == "render") {
        return usage(kRenderUsage, true) + "\n" + kRenderHelp + "\n" + kRenderOptions + "\n" +
               kCommonHelp;
    }
    if (command == "pack") {
        return usage(kPackUsage, true) + "\n" + kPackHelp + "\n" + kPackOptions + "\n" +
               kCommonHelp;
    }
    if (command == "catalog") {
        return usage(kCatalogUsage, true) + "\n" + kCatalogHelp + "\n" + kCatalogOptions + "\n" +
               kCommonHelp;
    }
    return std::nullopt;
}

}  // namespace pak
