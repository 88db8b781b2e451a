/*
 * Builds pakexport's usage and help texts from one table of commands, kCommands, whose entries
 * give each command's operands, its entry under "Commands:" and an optional block of options.
 * Usage lines, command entries and the format list all pass through filled, which wraps words to
 * kHelpWidth columns and indents continuation lines under a column, with wordLength keeping
 * bracketed options whole. usageText, helpText, commandHelp and commandUsage assemble these
 * pieces: the full help gives every command's usage line, entry and options block in table order,
 * then the options and exit statuses common to all commands.
 */
#include "cli/HelpText.h"

#include <algorithm>
#include <array>

#include "export/ExportFormats.h"

namespace pak {

namespace {

// The column where the text beside a command or an option begins.
constexpr size_t kTextColumn = 20;

// The length of the word `text` begins with: up to a blank or a line's end outside brackets, so
// that an option of a usage line ("[--out NEW.pak]") stays on one line.
size_t wordLength(std::string_view text) {
    size_t length = 0;
    int depth = 0;
    for (; length < text.size(); ++length) {
        const char c = text[length];
        // Blanks inside brackets do not end the word: "[--dry-run [--json]]" reaches depth 2 at
        // its second bracket and returns to 0 only at its end, so all 20 characters make one word.
        if (depth == 0 && (c == ' ' || c == '\n')) {
            break;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    }
    return length;
}

// `text` filled into lines of at most kHelpWidth columns, the first beginning with `head`
// (padded to `column`), the others indented to `column`. A head wider than the column has the
// text begin on the next line.
std::string filled(std::string_view head, std::string_view text, size_t column) {
    std::string lines(head);
    // This also needs text: with none, an over-wide head is returned as it stands, followed only
    // by the final newline.
    if (lines.size() > column && !text.empty()) {
        lines += '\n';
        lines.append(column, ' ');
    }
    lines.resize(std::max(lines.size(), column), ' ');
    // lineStart marks where the current line begins, so the width test counts only that line's
    // columns, also after the newline that a wide head added.
    size_t lineStart = lines.rfind('\n') == std::string::npos ? 0 : lines.rfind('\n') + 1;
    bool lineHasWord = false;
    while (!text.empty()) {
        // Leading blanks and newlines are skipped, so newlines written in the text never reach the
        // output; filled makes its own line breaks.
        const size_t wordStart = text.find_first_not_of(" \n");
        if (wordStart == std::string_view::npos) {
            break;
        }
        text.remove_prefix(wordStart);
        const size_t wordEnd = wordLength(text);
        const std::string_view word = text.substr(0, wordEnd);
        text.remove_prefix(wordEnd);
        // A word moves to a new line when the line, a blank and the word together would pass
        // kHelpWidth: a line of 60 columns and a word of 12 need 73. The first word of a line is
        // never moved, so a word wider than the remaining space stays whole on its line.
        if (lineHasWord && lines.size() - lineStart + 1 + word.size() > kHelpWidth) {
            lines += '\n';
            lineStart = lines.size();
            lines.append(column, ' ');
            lineHasWord = false;
        }
        if (lineHasWord) {
            lines += ' ';
        }
        lines += word;
        lineHasWord = true;
    }
    // Every filled block ends with a newline, also one made of the head alone.
    return lines + "\n";
}

// "classic, glb, gltf or obj": every name of the table of formats.
std::string formatNames() {
    // These names keep the order of the exportFormats table, with " or " before the last one.
    std::string names;
    const auto formats = exportFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        names += i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ";
        names += formats[i].name;
    }
    return names;
}

std::string exportDescription() {
    return "export one level-of-detail group of each package into the folder DIR/<model name>/, "
           "as " +
           formatNames() +
           " (--format): the viewer's own OBJ, MTL and PCX files, glTF 2.0 or a standard OBJ; a "
           "second package of the same model name in one call goes to <model name>-2/";
}

// Each format's name in a column of its own, its description filled beside it.
std::string formatList() {
    constexpr size_t kNameColumn = 20;
    constexpr size_t kDescriptionColumn = 29;
    std::string list;
    for (const ExportFormatRow& format : exportFormats()) {
        // Each row's head is 20 blanks and the name, padded to column 29: for "gltf" the head is
        // 24 columns and the description begins 5 columns later; a name longer than 9 characters
        // would push its description to the next line.
        list += filled(std::string(kNameColumn, ' ') + std::string(format.name), format.description,
                       kDescriptionColumn);
    }
    return list;
}

std::string exportOptions() {
    // The fixed lines are laid out by hand to kTextColumn; only the list of formats, drawn from
    // the table, is filled, and it sits between the --format line and the notes that follow it.
    return "Options of export:\n"
           "  --group N         the group to export, 0 (the most detailed, the default) to\n"
           "                    the package's number of groups - 1; \"all\" exports every\n"
           "                    group, each into its own <model>_lod<N> files\n"
           "  --format F        what to write into DIR/<model name>/:\n" +
           formatList() +
           "                    obj, gltf and glb stand the model up (+Y up, front towards\n"
           "                    +Z) and never replace a PNG that differs from theirs (they\n"
           "                    write <name>-2.png)\n"
           "  --scale F         multiply the package units by F, 1e-6 to 1e6 (obj, gltf\n"
           "                    and glb; default 1)\n"
           "  --multiple        one OBJ file per object instead of one for the whole group\n"
           "                    (classic and obj)\n"
           "  --out DIR         the output folder (default: ships), created when missing\n"
           "  --log-dir DIR     write the lines of the viewer's Info, Details and Summary\n"
           "                    panes to DIR/info.log, DIR/details.log and DIR/summary.log;\n"
           "                    with several packages, to DIR/<package name>/ for each\n"
           "                    (demo.pak: DIR/demo/)\n"
           "  -j N, --jobs N    export N packages at a time, 1 to 64 (default 1); the files\n"
           "                    written and the lines printed are those of a run one after\n"
           "                    the other\n"
           "  --max-output SIZE refuse a package whose group could write more than SIZE (K,\n"
           "                    M, G or T for KiB to TiB; default 16G): a damaged count can\n"
           "                    claim more than a disk holds\n"
           "  --                every word after it is a package, also one that begins with\n"
           "                    \"-\"\n"
           "A folder that the export made and left empty (a package failed) is removed\n"
           "again.\n";
}

std::string renderOptions() {
    return "Options of render:\n"
           "  --group N         the group to draw (default 0)\n"
           "  --size WxH        the size of the picture: default 512x512, at most 8192 a\n"
           "                    side and 4096x4096 pixels in all\n"
           "  --out FILE.png|DIR  the picture of a single package; or a folder (one that\n"
           "                    exists, or a name ending in \"/\") for\n"
           "                    <package name>_lod<N>.png of each package; missing folders\n"
           "                    are created (default: the current folder)\n"
           "  --background transparent|#RRGGBB\n"
           "                    what the model does not cover: see-through (alpha 0,\n"
           "                    the outline partly so) or a colour (default #181A22)\n";
}

std::string catalogOptions() {
    return "Options of catalog:\n"
           "  --out SITE        the site's folder, created when missing; run again, only\n"
           "                    packages whose SHA-256 changed are redone\n"
           "  -j N, --jobs N    catalogue N packages at a time, 1 to 64 (default 1)\n"
           "  --title TEXT      the title of the index (default \"Model catalogue\")\n"
           "  --strict          exit with 1 when a package is damaged\n";
}

std::string packOptions() {
    return "Options of pack:\n"
           "  --into ORIGINAL.pak  the package the model was exported from; it is never\n"
           "                    changed\n"
           "  --group N         the group the model replaces; by default the group whose\n"
           "                    objects the model's names and triangle counts meet best (a\n"
           "                    tie or a weak match is refused)\n"
           "  --scale F         the --scale the model was exported with, 1e-6 to 1e6\n"
           "                    (default 1; a model plainly another size than the package\n"
           "                    is refused without it)\n"
           "  --out NEW.pak     the new package (never ORIGINAL); by default\n"
           "                    <model name>-packed.pak beside the model, never over an\n"
           "                    existing file\n"
           "  --dry-run         write nothing: print the plan, a line for each object and\n"
           "                    texture (kept, replaced, added, removed and why), then the\n"
           "                    summary it would write; a refusal ends it as the real run\n"
           "  --json            print the plan and the summary as one JSON object\n"
           "  --keep-palette    a repainted texture keeps its palette (the nearest colours)\n"
           "                    also where the new colours are not in it; without it, such a\n"
           "                    texture gets a 256-colour palette of its own\n";
}

std::string diffOptions() {
    return "Options of diff:\n"
           "  --group N|all     the group to compare (default: all)\n"
           "  --json            print the comparison as JSON\n"
           "diff exits with 0 for the same model (also when only the layout differs), 1\n"
           "when the packages differ, 2 on a wrong call or a package that cannot be read.\n";
}

std::string blenderAddonOptions() {
    return "Options of blender-addon:\n"
           "  --install         copy the add-on into BLENDER_USER_SCRIPTS/addons when that\n"
           "                    is set, else into scripts/addons of each version folder in\n"
           "                    ~/.config/blender/ (XDG_CONFIG_HOME honoured); with none,\n"
           "                    into the folder of the version `blender --version` gives;\n"
           "                    a copy installed before is replaced\n"
           "  --uninstall       remove the copies that --install made (a pak_package folder\n"
           "                    it did not make is left as it is)\n";
}

// One command of the help: a new command is one more entry of kCommands.
struct CommandText {
    // The word by which commandNamed finds the command, compared exactly.
    std::string_view name;
    // What follows "pakexport <name>" in its usage line, each operand named once.
    std::string_view operands;
    // Its entry under "Commands:": the words in its first column, and what it does.
    std::string_view head;
    // Called without a check by commandEntry, so every entry needs one.
    std::string (*description)();
    std::string (*options)();  // its "Options of ..." block; null for none
};

// Its order is the order of the usage lines, the command entries and the option blocks in the
// help. The size must equal the number of entries, since a missing entry would hold a null
// description that commandEntry calls.
const std::array<CommandText, 7> kCommands = {{
    {"info", "PACKAGE... [--json]", "info PACKAGE...",
     [] {
         return std::string(
             "print the header of each package, as the viewer's Info pane shows it; a damaged "
             "package gets the lines that could be read, then why it is damaged on the error "
             "stream; --json prints one JSON array of each package's part of catalog.json "
             "instead");
     },
     nullptr},
    {"export",
     "[--group N|all] [--format F] [--scale F] [--multiple] [--out DIR] [--log-dir DIR] "
     "[--max-output SIZE] [-j N] [--] PACKAGE...",
     "export PACKAGE...", exportDescription, exportOptions},
    {"render",
     "PACKAGE... [--group N] [--size WxH] [--out FILE.png|DIR] "
     "[--background transparent|#RRGGBB]",
     "render PACKAGE...",
     [] {
         return std::string(
             "draw one level-of-detail group of each package as the viewer's preview shows it at "
             "first, into a PNG");
     },
     renderOptions},
    {"catalog", "PATH... --out SITE [-j N] [--title TEXT] [--strict]", "catalog PATH...",
     [] {
         return std::string(
             "one static site of the packages, each PATH a package or a folder searched for "
             "*.pak: index.html, a page per package (header, object tables, textures, 3D view, "
             "GLBs), pictures at 148x125 and 750x650, catalog.json and catalog.csv");
     },
     catalogOptions},
    {"pack",
     "MODEL --into ORIGINAL.pak [--group N] [--scale F] [--out NEW.pak] [--dry-run [--json]] "
     "[--keep-palette]",
     "pack MODEL",
     [] {
         return std::string(
             "put an edited .glb or .gltf MODEL back into a package: a copy of the original "
             "whose group is made of the model's objects, matched by name");
     },
     packOptions},
    {"diff", "OLD.pak NEW.pak [--group N|all] [--json]", "diff OLD NEW",
     [] {
         return std::string(
             "compare two packages as pack compares a model with its original: the header "
             "values, each group's objects added, removed and changed (matched by name) and the "
             "textures; two packages that differ only in where their records lie are the \"same "
             "model, different layout\"");
     },
     diffOptions},
    {"blender-addon", "--install | --uninstall", "blender-addon",
     [] {
         return std::string(
             "install the Blender add-on (File > Import and File > Export > PAK package) for "
             "this user, or remove it; enable it in Blender's Preferences > Add-ons");
     },
     blenderAddonOptions},
}};

const CommandText* commandNamed(std::string_view name) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const CommandText& each) { return each.name == name; });
    // Null for a name that is no entry's, including one with different letter case.
    return found == kCommands.end() ? nullptr : &*found;
}

std::string usageLine(const CommandText& command, bool first) {
    // Both heads have the same width, "Usage: " or seven blanks, so on every line the operands
    // start under the first operand: for diff that column is 22.
    const std::string head =
        std::string(first ? "Usage: " : "       ") + "pakexport " + std::string(command.name) + " ";
    // The operands go on beside the command's name, under its first operand.
    return filled(head, command.operands, head.size());
}

std::string commandEntry(const CommandText& command) {
    // The head is two blanks and the command's first-column words; the longest, "export
    // PACKAGE..." and "render PACKAGE...", take 19 of the 20 columns, so every description begins
    // on its command's own line.
    return filled("  " + std::string(command.head), command.description(), kTextColumn);
}

std::string commonHelp() {
    // filled with no head and column 0 wraps the exit-status paragraph flush left at kHelpWidth.
    return "Options:\n"
           "  -h, --help        show this help (after a command: that command's) and exit\n"
           "  --version         show the version and exit\n"
           "\n" +
           filled("",
                  "Exit status: 0 when every package was read or exported, 1 when any was "
                  "refused, damaged or failed (the others are still done), 2 on a wrong call "
                  "(also a group the package does not have; for pack, an output that names "
                  "the original, or exists without --out), 130 or 143 when SIGINT or SIGTERM "
                  "stopped the run (its unfinished files are removed). catalog exits 0 with "
                  "damaged packages (1 with --strict), 1 when a package could not be read.",
                  0);
}

}  // namespace

std::string usageText() {
    std::string text;
    for (const CommandText& command : kCommands) {
        // text is empty only before the first command, so only the first line gets "Usage: "; the
        // rest are indented to line up under it.
        text += usageLine(command, text.empty());
    }
    // The last usage line covers the options that take no command.
    return text + "       pakexport --help | --version\n";
}

std::string helpText() {
    std::string commands;
    std::string options;
    for (const CommandText& command : kCommands) {
        commands += commandEntry(command);
        // A command without an options block (info) adds nothing, not even the blank line that
        // follows each block.
        if (command.options) {
            options += command.options() + "\n";
        }
    }
    // The full help: usage lines, a blank line, the command entries, a blank line, the option
    // blocks, then the common options and exit statuses.
    return usageText() + "\nReads the model packages (.pak) of \"Zarnith: The Velmar\".\n" +
           "\nCommands:\n" + commands + "\n" + options + commonHelp();
}

std::vector<std::string_view> commandNames() {
    // The names come in kCommands order, one per entry.
    std::vector<std::string_view> names;
    for (const CommandText& command : kCommands) {
        names.push_back(command.name);
    }
    return names;
}

std::optional<std::string> commandHelp(std::string_view name) {
    const CommandText* command = commandNamed(name);
    // nullopt for a name that has no entry.
    if (!command) {
        return std::nullopt;
    }
    // One command's help: its usage line, its entry, its options block when it has one, then the
    // common help.
    return usageLine(*command, true) + "\n" + commandEntry(*command) + "\n" +
           (command->options ? command->options() + "\n" : "") + commonHelp();
}

std::string commandUsage(std::string_view name) {
    const CommandText* command = commandNamed(name);
    // An unknown name falls back to the usage lines of every command.
    return command ? usageLine(*command, true) : usageText();
}

}  // namespace pak
