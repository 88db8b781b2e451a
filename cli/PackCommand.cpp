#include "cli/PackCommand.h"

#include <ostream>

#include "cli/CommandWords.h"
#include "cli/ExitStatus.h"
#include "util/SafeName.h"

namespace pak {

std::optional<PackOptions> parsePackOptions(const std::vector<std::string>& args,
                                            std::string& problem) {
    PackOptions options;
    std::vector<std::string> models;
    std::optional<std::string> into;
    const std::vector<CommandOption> known = {
        valueOption({"--into"}, "", into, anyWord),
        valueOption({"--out"}, "", options.out, anyWord),
        valueOption({"--scale"}, "a number greater than 0", options.scale, parseScale),
        groupOption(options.groupNo),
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

int packCommand(const PackOptions& options, std::ostream& out, std::ostream& err) {
    const std::string model = options.model.string();
    try {
        const PackSummary summary = packModel(options);
        out << terminalText(model + ": " + summary.line()) << '\n';
        return kExitOk;
    } catch (const PakError& error) {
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
    }
}

}  // namespace pak
