#include "cli/PackCommand.h"

#include <ostream>

#include "cli/ExitStatus.h"
#include "cli/ExportOptions.h"
#include "cli/PackageWords.h"
#include "util/SafeName.h"

std::optional<PackOptions> parsePackOptions(const std::vector<std::string>& args,
                                            std::string& problem) {
    PackOptions options;
    std::vector<std::string> models;
    std::optional<std::string> into;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool takesValue = !optionsEnded && (word == "--into" || word == "--group" ||
                                                  word == "--out" || word == "--scale");
        if (takesValue && i + 1 == args.size()) {
            problem = word + " needs a value";
            return std::nullopt;
        }
        if (optionsEnded) {
            models.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--into") {
            into = args[++i];
        } else if (word == "--out") {
            options.out = args[++i];
        } else if (word == "--scale") {
            std::optional<double> scale = parseScale(args[++i]);
            if (!scale) {
                problem = "--scale takes a number greater than 0, not " + args[i];
                return std::nullopt;
            }
            options.scale = *scale;
        } else if (word == "--group") {
            std::optional<int> groupNo = parseWhole(args[++i], 0, 32767);
            if (!groupNo) {
                problem = "--group takes a group number from 0 to 32767, not " + args[i];
                return std::nullopt;
            }
            options.groupNo = static_cast<int16_t>(*groupNo);
        } else if (!takePackageWord(word, models, problem)) {
            return std::nullopt;
        }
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
    } catch (const PackRequestError& error) {
        err << "pakexport: " << terminalText(error.what()) << '\n';
        return kExitUsage;
    } catch (const PakError& error) {
        const bool named = error.file() == model || error.file() == options.original.string();
        err << "pakexport: " << terminalText((named ? "" : model + ": ") + error.what()) << '\n';
        return kExitFailed;
    }
}
