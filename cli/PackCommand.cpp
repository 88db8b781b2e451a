#include "cli/PackCommand.h"

#include <malloc.h>

#include <optional>
#include <ostream>

#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalProgress.h"
#include "pack/PackPlanText.h"
#include "util/SafeName.h"

namespace pak {

std::optional<PackOptions> parsePackOptions(const std::vector<std::string>& args,
                                            std::string& problem, bool& json) {
    PackOptions options;
    int16_t groupNo = 0;  // for the words of --group's message
    std::vector<std::string> models;
    std::optional<std::string> into;
    const CommandOption group = groupOption(groupNo);
    const std::vector<CommandOption> known = {
        valueOption({"--into"}, "", into, anyWord),
        valueOption({"--out"}, "", options.out, anyWord),
        valueOption({"--scale"}, kScaleWants, options.scale, parseScale),
        valueOption({"--group"}, group.wants, options.groupNo,
                    [](const std::string& value) { return parseWhole(value, 0, 32767); }),
        switchOption({"--dry-run"}, options.dryRun),
        switchOption({"--keep-palette"}, options.keepPalette),
        switchOption({"--json"}, json),
    };
    if (!readCommandWords(args, known, true, models, problem)) {
        return std::nullopt;
    }
    if (models.size() != 1) {
        problem = models.empty() ? "pack needs the model (.glb or .gltf) to pack"
                                 : "pack takes one model";
        return std::nullopt;
    }
    if (!into) {
        problem = "pack needs --into ORIGINAL.pak, the package the model was exported from";
        return std::nullopt;
    }
    options.model = models.front();
    options.original = *into;
    return options;
}

namespace {

// A pack holds the model file, the glTF reader's copy of its buffer, the original package and the
// new one: blocks of tens of megabytes for a large model. Left to itself, the allocator gives each
// such block fresh pages of its own and returns them when it is freed, so every block's pages are
// faulted in anew; taken from the heap instead, a freed block's pages serve the next one. Half the
// page faults and about half the time of packing the benchmark package (docs/PERFORMANCE.md).
void reuseTheFreedPagesOfLargeBlocks() {
    mallopt(M_MMAP_MAX, 0);
}

}  // namespace

int packCommand(const PackOptions& options, bool json, std::ostream& out, std::ostream& err,
                bool showProgress) {
    reuseTheFreedPagesOfLargeBlocks();
    const std::string model = options.model.string();
    std::optional<TerminalProgress> progress;
    PackOptions shown = options;
    if (showProgress) {
        shown.display = &progress.emplace(err, terminalText(model));
    }
    try {
        const PackSummary summary = packModel(shown);
        if (progress) {
            progress->clear();
        }
        if (json) {
            out << planJson(summary, options.dryRun)
                       .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
            return kExitOk;
        }
        if (options.dryRun) {
            for (const std::string& line : planLines(summary.plan)) {
                out << terminalText(line) << '\n';
            }
        } else {
            for (const std::string& note : summary.plan.notes) {
                out << terminalText(model + ": " + note) << '\n';
            }
        }
        out << terminalText(model + ": " + summary.line()) << '\n';
        if (options.dryRun) {
            out << "nothing written (--dry-run)\n";
        }
        return kExitOk;
    } catch (const PakError& error) {
        if (progress) {
            progress->clear();
        }
        if (error.kind() == ErrorKind::Cancelled) {
            return reportStop(model, err);
        }
        if (error.kind() == ErrorKind::WrongRequest) {
            err << "pakexport: " << terminalText(error.what()) << '\n';
            return kExitUsage;
        }
        const bool named = error.file() == model || error.file() == options.original.string();
        err << "pakexport: " << terminalText((named ? "" : model + ": ") + error.what()) << '\n';
        return kExitFailed;
    } catch (...) {
        if (progress) {
            progress->clear();  // the one message of last resort starts its own line
        }
        throw;
    }
}

}  // namespace pak
