/*
 * Runs one pakexport call: the first word names the command, and the help and version words are
 * answered before anything else. Each command's parser reads the remaining words whole before its
 * runner starts. A parse failure prints the problem and that command's usage, and ends with the
 * usage status. The info command lives here, printed as text through a StreamingDisplay or as one
 * JSON array. runPakexport wraps it all so that any std::exception escaping a command ends as one
 * message and the failed status.
 */
#include "cli/PakexportCli.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "catalog/EntryJson.h"
#include "catalog/PackageReading.h"
#include "cli/BlenderAddonCommand.h"
#include "cli/CatalogCommand.h"
#include "cli/CommandWords.h"
#include "cli/DiffCommand.h"
#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/HelpText.h"
#include "cli/PackCommand.h"
#include "cli/PackageExport.h"
#include "cli/RefusalText.h"
#include "cli/RenderCommand.h"
#include "cli/StreamingDisplay.h"
#include "export/classic/PackageCheck.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FailureText.h"
#include "util/SafeName.h"
#include "util/Version.h"

namespace pak {

namespace {

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// "--help" or "-h" among the options of a command, before a "--" that ends them.
bool asksForHelp(const std::vector<std::string>& args) {
    // The search starts past the command word, which runCommand has already checked exists. Words
    // after "--" are packages, so a package file named "-h" does not ask for help.
    const auto end = std::find(args.begin() + 1, args.end(), "--");
    return std::any_of(args.begin() + 1, end, isHelp);
}

struct InfoOptions {
    std::vector<std::string> packages;
    bool json = false;
};

// info takes "--" only as its first word.
std::optional<InfoOptions> parseInfoOptions(const std::vector<std::string>& args,
                                            std::string& problem) {
    InfoOptions options;
    // When the words begin with "--", readCommandWords gets no known options, so a later "--json"
    // is not read as the switch.
    const bool leadingDashes = !args.empty() && args.front() == "--";
    const std::vector<CommandOption> known = {{{"--json"},
                                               "",
                                               [&](const std::string&) {
                                                   options.json = true;
                                                   return true;
                                               },
                                               false}};
    if (!readCommandWords(args, leadingDashes ? std::vector<CommandOption>{} : known, leadingDashes,
                          options.packages, problem) ||
        !hasPackages("info", options.packages, problem)) {
        return std::nullopt;
    }
    return options;
}

// One JSON array of the packages' entries, in the order given; a file that cannot be read is
// told on `err` and left out. 1 when any package is damaged or could not be read.
int infoJson(const std::vector<std::string>& packages, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    out << "[";
    bool first = true;
    for (const std::string& path : packages) {
        try {
            const PackageEntry entry = describePackageFile(path);
            // The separator goes before every entry but the first, so a package that failed leaves
            // no stray comma: for packages a, bad and c the output is "[\na,\nc\n]\n", and with
            // none read it is "[\n]\n".
            out << (first ? "\n" : ",\n") << entryJson(entry, false);
            first = false;
            // A damaged package that can still be read is printed all the same, but the call ends
            // with status 1.
            if (!entry.damage.empty()) {
                status = kExitFailed;
            }
        } catch (const PakError& error) {
            // On cancellation the array is closed so that what was printed is a complete array,
            // the status is the signal base plus the signal number, and no later package is read.
            if (error.kind() == ErrorKind::Cancelled) {
                out << "\n]\n";
                return kExitSignalBase + cancellationSignal();
            }
            err << "pakexport: " << terminalText(error.what()) << '\n';
            status = kExitFailed;
        }
    }
    out << "\n]\n";
    return status;
}

int info(const std::vector<std::string>& packages, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string& path = packages[i];
        // The "==> path <==" header shows only with more than one package, with a blank line
        // before each one after the first.
        if (packages.size() > 1) {
            out << (i > 0 ? "\n" : "") << "==> " << terminalText(path) << " <==\n";
        }
        StreamingDisplay display;
        display.printInfoTo(out);
        PackageResult result;
        try {
            const HeaderReading reading = inspectPackage(path, display);
            // The lines read are printed; a package that an export would refuse says so after
            // them.
            result.problem = reading.accepted() ? findPackageDamage(path, reading.header)
                                                : refusalOf(path, reading);
            result.status = result.problem.empty() ? kExitOk : kExitFailed;
        } catch (const PakError& error) {
            result = failedWith(error, path);
        }
        // The lines read so far are flushed before reportPackage writes to err, so they come
        // before the problem when both streams reach one terminal.
        out.flush();
        reportPackage(path, result, out, err);
        // Keeps the largest status seen, so one failed package among good ones ends the call with
        // kExitFailed.
        status = std::max(status, result.status);
        // A signal stops the loop after the package it arrived in; the later packages are not
        // read.
        if (int signalNo = cancellationSignal(); signalNo != 0) {
            return kExitSignalBase + signalNo;
        }
    }
    return status;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool errIsTerminal) {
    if (args.empty()) {
        err << usageText();
        return kExitUsage;
    }
    const std::string& command = args[0];
    if (isHelp(command)) {
        out << helpText();
        return kExitOk;
    }
    // commandHelp gives nullopt for an unknown command, so "bogus --help" falls through to the
    // unknown-command message.
    if (std::optional<std::string> help = commandHelp(command); help && asksForHelp(args)) {
        out << *help;
        return kExitOk;
    }
    if (command == "--version") {
        out << "pakexport " << kVersionText << '\n';
        return kExitOk;
    }
    // A command's options are parsed whole before it runs; a wrong one stops it with its usage.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Parser and runner are generic lambdas, so each command keeps its own options type.
    auto runParsed = [&](auto parse, auto run) {
        std::string problem;
        auto options = parse(rest, problem);
        if (!options) {
            err << "pakexport: " << problem << '\n' << commandUsage(command);
            return kExitUsage;
        }
        return run(*options);
    };
    if (command == "info") {
        return runParsed(parseInfoOptions, [&](InfoOptions& options) {
            return options.json ? infoJson(options.packages, out, err)
                                : info(options.packages, out, err);
        });
    }
    if (command == "export") {
        return runParsed(parseExportOptions, [&](ExportOptions& options) {
            // The progress bar is shown only when err is a terminal.
            options.showProgress = errIsTerminal;
            return exportPackages(options, out, err);
        });
    }
    if (command == "render") {
        return runParsed(parseRenderOptions,
                         [&](RenderOptions& options) { return renderPackages(options, out, err); });
    }
    if (command == "catalog") {
        return runParsed(parseCatalogOptions, [&](CatalogOptions& options) {
            options.showProgress = errIsTerminal;
            return catalogCommand(options, out, err);
        });
    }
    if (command == "pack") {
        // --json is not a field of PackOptions, so the flag lives here; the parser sets it and the
        // runner reads it after parsing.
        bool json = false;
        return runParsed(
            [&json](const std::vector<std::string>& words, std::string& problem) {
                return parsePackOptions(words, problem, json);
            },
            [&](PackOptions& options) {
                return packCommand(options, json, out, err, errIsTerminal);
            });
    }
    if (command == "diff") {
        return runParsed(parseDiffOptions,
                         [&](DiffOptions& options) { return diffCommand(options, out, err); });
    }
    if (command == "blender-addon") {
        return runParsed(parseBlenderAddonOptions, [&](BlenderAddonOptions& options) {
            return blenderAddonCommand(options, out, err);
        });
    }
    err << "pakexport: unknown command " << command << '\n' << usageText();
    return kExitUsage;
}

}  // namespace

int runPakexport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool errIsTerminal) {
    try {
        return runCommand(args, out, err, errIsTerminal);
    } catch (const std::exception& failure) {
        // Out of memory, or a failure outside the program's own checks: the files being written
        // were removed as the command unwound.
        err << "pakexport: " << args.front() << " stopped: " << terminalText(failureText(failure))
            << '\n';
        return kExitFailed;
    }
}

}  // namespace pak
