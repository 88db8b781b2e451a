#include "cli/ExportOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "cli/PackageWords.h"

std::optional<int> parseWhole(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseScale(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> parseSize(std::string_view text) {
    int64_t value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < 0) {
        return std::nullopt;
    }
    std::string_view suffix(end, static_cast<size_t>(text.data() + text.size() - end));
    int shift = 0;
    if (suffix.size() == 1) {
        const std::string_view units = "KMGT";
        size_t unit = units.find(static_cast<char>(std::toupper(suffix[0])));
        if (unit == std::string_view::npos) {
            return std::nullopt;
        }
        shift = 10 * static_cast<int>(unit + 1);
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    if (value > (std::numeric_limits<int64_t>::max() >> shift)) {
        return std::nullopt;
    }
    return value << shift;
}

std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    ExportOptions options;
    bool optionsEnded = false;
    bool scaleGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded) {
            options.packages.push_back(word);
            continue;
        }
        bool takesValue = word == "--group" || word == "--out" || word == "--log-dir" ||
                          word == "--max-output" || word == "--format" || word == "--scale" ||
                          word == "-j" || word == "--jobs";
        if (takesValue && i + 1 == args.size()) {
            problem = word + " needs a value";
            return std::nullopt;
        }
        if (word == "--group" && args[i + 1] == "all") {
            options.allGroups = true;
            ++i;
        } else if (word == "--group") {
            options.allGroups = false;
            std::optional<int> groupNo = parseWhole(args[++i], 0, 32767);
            if (!groupNo) {
                problem = "--group takes a group number from 0 to 32767 or \"all\", not " + args[i];
                return std::nullopt;
            }
            options.groupNo = static_cast<int16_t>(*groupNo);
        } else if (word == "--format") {
            std::optional<ExportFormat> format = parseExportFormat(args[++i]);
            if (!format) {
                problem = "--format takes classic, obj, gltf or glb, not " + args[i];
                return std::nullopt;
            }
            options.format = *format;
        } else if (word == "--scale") {
            std::optional<double> scale = parseScale(args[++i]);
            if (!scale) {
                problem = "--scale takes a number greater than 0, not " + args[i];
                return std::nullopt;
            }
            options.scale = *scale;
            scaleGiven = true;
        } else if (word == "--out") {
            options.outFolder = args[++i];
        } else if (word == "--log-dir") {
            options.logFolder = args[++i];
        } else if (word == "-j" || word == "--jobs") {
            std::optional<int> jobs = parseWhole(args[++i], 1, kMostJobs);
            if (!jobs) {
                problem = word + " takes a number of packages from 1 to " +
                          std::to_string(kMostJobs) + ", not " + args[i];
                return std::nullopt;
            }
            options.jobs = *jobs;
        } else if (word == "--max-output") {
            std::optional<int64_t> size = parseSize(args[++i]);
            if (!size) {
                problem = "--max-output takes a size such as 8G or 500M, not " + args[i];
                return std::nullopt;
            }
            options.maxOutputBytes = *size;
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--multiple") {
            options.mode = ExportMode::MultipleFiles;
        } else if (!takePackageWord(word, options.packages, problem)) {
            return std::nullopt;
        }
    }
    if (!hasPackages("export", options.packages, problem)) {
        return std::nullopt;
    }
    if (scaleGiven && options.format == ExportFormat::Classic) {
        problem =
            "--scale applies to --format obj, gltf and glb; the classic export keeps "
            "package units";
        return std::nullopt;
    }
    bool oneFile = options.format == ExportFormat::Gltf || options.format == ExportFormat::Glb;
    if (options.mode == ExportMode::MultipleFiles && oneFile) {
        problem =
            "--multiple applies to --format classic and obj; a glTF or GLB file holds "
            "the whole group, one node per object";
        return std::nullopt;
    }
    return options;
}

std::string sizeRoundedUp(int64_t bytes) {
    const std::string_view units = "KMGT";
    size_t reached = 0;  // how many of the units `bytes` reaches
    while (reached < units.size() && bytes >= (int64_t{1} << (10 * (reached + 1)))) {
        ++reached;
    }
    if (reached == 0) {
        return std::to_string(bytes);
    }
    const size_t shift = 10 * reached;
    const int64_t whole = (bytes >> shift) + ((bytes & ((int64_t{1} << shift) - 1)) != 0 ? 1 : 0);
    return std::to_string(whole) + units[reached - 1];
}
