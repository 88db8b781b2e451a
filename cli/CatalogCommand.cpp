/*
 * Parses the catalog command's words and runs makeCatalog with them, drawing a progress bar on the
 * error stream as packages are done and then printing one summary line. The exit status comes from
 * how the run ended: a thrown PakError by its kind, a cancelled summary by the stopping signal,
 * and otherwise by the failures and, with --strict, the damaged count.
 */
#include "cli/CatalogCommand.h"

#include <chrono>
#include <ostream>

#include "catalog/CatalogRun.h"
#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "cli/ExportOptions.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/SafeName.h"

namespace pak {

namespace {

// "catalog [#########...........]  12 of 40 packages"
std::string progressLine(size_t done, size_t total) {
    constexpr size_t kWidth = 30;
    // Filled cells come from integer division, so 12 of 40 gives 12*30/40 = 9; a total of 0 draws
    // the bar full instead of dividing by zero.
    const size_t filled = total == 0 ? kWidth : done * kWidth / total;
    return "catalog [" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
           std::to_string(done) + " of " + std::to_string(total) + " packages";
}

}  // namespace

std::optional<CatalogOptions> parseCatalogOptions(const std::vector<std::string>& args,
                                                  std::string& problem) {
    CatalogOptions options;
    // The three.js folder is fixed when the program is built; no option changes it.
    options.threeFolder = PAK_THREE_JS_DIR;
    bool hasSite = false;
    const std::vector<CommandOption> known = {
        {{"--out"},
         "a folder for the site",
         [&](const std::string& value) {
             options.site = value;
             // An empty --out value is refused as a wrong value, and hasSite records that a usable
             // one was given.
             hasSite = !value.empty();
             return hasSite;
         }},
        valueOption({"--title"}, "the title of the site", options.title, anyWord),
        valueOption({"-j", "--jobs"}, "a number of packages from 1 to " + std::to_string(kMostJobs),
                    options.jobs,
                    [](const std::string& value) { return parseWhole(value, 1, kMostJobs); }),
        {{"--strict"},
         "",
         [&](const std::string&) {
             options.strict = true;
             return true;
         },
         false},
    };
    // "--" ends the options here, so a path starting with '-' can follow it.
    if (!readCommandWords(args, known, true, options.paths, problem)) {
        return std::nullopt;
    }
    if (options.paths.empty()) {
        problem = "catalog needs at least one package or folder";
        return std::nullopt;
    }
    if (!hasSite) {
        problem = "catalog needs --out SITE, the folder of the site";
        return std::nullopt;
    }
    return options;
}

int catalogCommand(const CatalogOptions& options, std::ostream& out, std::ostream& err) {
    CatalogRequest request;
    request.paths.assign(options.paths.begin(), options.paths.end());
    request.site = options.site;
    request.title = options.title;
    request.jobs = options.jobs;
    request.threeFolder = options.threeFolder;

    const auto start = std::chrono::steady_clock::now();
    bool drawn = false;
    CatalogSummary summary;
    try {
        // Each draw returns to the line's start with '\r' and clears the rest with ESC[K, so a
        // shorter line leaves nothing of a longer one.
        summary = makeCatalog(request, [&](size_t done, size_t total) {
            if (options.showProgress) {
                err << '\r' << progressLine(done, total) << "\x1b[K" << std::flush;
                drawn = true;
            }
        });
    } catch (const PakError& failure) {
        // The bar is erased first so the message starts on a clean line.
        if (drawn) {
            err << "\r\x1b[K";
        }
        err << "pakexport: " << terminalText(failure.what()) << '\n';
        // A stop by signal exits with kExitSignalBase plus the signal; a WrongRequest, such as a
        // path that is no package or folder, gives the usage status.
        if (failure.kind() == ErrorKind::Cancelled) {
            return kExitSignalBase + cancellationSignal();
        }
        return failure.kind() == ErrorKind::WrongRequest ? kExitUsage : kExitFailed;
    }
    if (drawn) {
        err << "\r\x1b[K" << std::flush;
    }
    if (summary.cancelled) {
        err << "pakexport: catalog stopped; the site keeps the index of the run before\n";
        return kExitSignalBase + cancellationSignal();
    }
    for (const std::string& failure : summary.failures) {
        err << "pakexport: " << terminalText(failure) << '\n';
    }
    // Missing three.js is a warning only and does not change the status.
    if (!summary.viewerScripts) {
        err << "pakexport: three.js was not found in " << terminalText(options.threeFolder.string())
            << ": the pages have no 3D view\n";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << catalogSummaryLine(summary, seconds,
                              terminalText((options.site / "index.html").string()))
        << '\n';
    // Damaged packages fail the call only under --strict; any failure always does.
    if (!summary.failures.empty() || (options.strict && summary.damaged > 0)) {
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pak
