#include "cli/PakexportCli.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/HelpText.h"
#include "cli/PackCommand.h"
#include "cli/RefusalText.h"
#include "cli/RenderCommand.h"
#include "cli/StreamingDisplay.h"
#include "export/classic/PackageCheck.h"
#include "model/PakInfo.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/SafeName.h"
#include "util/Version.h"

namespace {

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// "--help" or "-h" among the options of a command, before a "--" that ends them.
bool asksForHelp(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin() + 1, args.end(), "--");
    return std::any_of(args.begin() + 1, end, isHelp);
}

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
            // The lines read are printed; a package that an export would refuse says so after
            // them.
            const std::string problem = reading.accepted() ? findPackageDamage(path, reading.header)
                                                           : refusalOf(path, reading);
            if (!problem.empty()) {
                out.flush();
                err << "pakexport: " << terminalText(path + ": " + problem) << '\n';
                status = kExitFailed;
            }
        } catch (const PakError& error) {
            const std::string named = error.file() == path ? "" : path + ": ";
            err << "pakexport: " << terminalText(named + error.what()) << '\n';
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
        err << usageText();
        return kExitUsage;
    }
    const std::string& command = args[0];
    if (isHelp(command)) {
        out << helpText();
        return kExitOk;
    }
    if (std::optional<std::string> help = commandHelp(command); help && asksForHelp(args)) {
        out << *help;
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
            err << "pakexport: info needs at least one package\n" << usageText();
            return kExitUsage;
        }
        for (const std::string& package : packages) {
            if (!optionsEnded && package.size() > 1 && package[0] == '-') {
                err << "pakexport: unknown option " << package << '\n' << usageText();
                return kExitUsage;
            }
        }
        return info(packages, out, err);
    }
    // A command's options are parsed whole before it runs; a wrong one stops it with the usage.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    auto runParsed = [&](auto parse, auto run) {
        std::string problem;
        auto options = parse(rest, problem);
        if (!options) {
            err << "pakexport: " << problem << '\n' << usageText();
            return kExitUsage;
        }
        return run(*options);
    };
    if (command == "export") {
        return runParsed(parseExportOptions, [&](ExportOptions& options) {
            options.showProgress = errIsTerminal;
            return exportPackages(options, out, err);
        });
    }
    if (command == "render") {
        return runParsed(parseRenderOptions,
                         [&](RenderOptions& options) { return renderPackages(options, out, err); });
    }
    if (command == "pack") {
        return runParsed(parsePackOptions,
                         [&](PackOptions& options) { return packCommand(options, out, err); });
    }
    err << "pakexport: unknown command " << command << '\n' << usageText();
    return kExitUsage;
}
