/*
 * Parses the words after "export" into ExportOptions through one CommandOption per option, and
 * checks the pairings that depend on the format only after every word is read, so --scale or
 * --multiple may come before --format. parseSize and sizeRoundedUp read and write the K, M, G, T
 * sizes of --max-output, each unit 1024 times the last.
 */
#include "cli/ExportOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <vector>

#include "cli/CommandWords.h"
#include "export/ExportFormats.h"

namespace pak {

namespace {

// The names of the formats that `applies` to, in the order of ExportFormat, as a list whose last
// two are joined by `lastJoin`: "obj, gltf and glb".
template <typename Applies>
std::string formatNames(const Applies& applies, std::string_view lastJoin) {
    std::vector<ExportFormatRow> rows;
    std::ranges::copy_if(exportFormats(), std::back_inserter(rows), applies);
    // The table's order need not be ExportFormat's; sorting on the format field gives the enum
    // order.
    std::ranges::sort(rows, {}, &ExportFormatRow::format);
    std::string names;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Separators by place: none before the first name, `lastJoin` before the last and ", "
        // between the others, so with " or " two names read "a or b" and three read "a, b or c".
        names += i == 0 ? "" : i + 1 == rows.size() ? lastJoin : ", ";
        names += rows[i].name;
    }
    return names;
}

bool scales(const ExportFormatRow& format) {
    return format.write != nullptr;
}

}  // namespace

std::optional<int64_t> parseSize(std::string_view text) {
    int64_t value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no "+" and no leading blank, and fails on an empty text; a minus sign
    // parses, but the negative value is refused here.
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
        // The unit's place in "KMGT" gives the power of 1024: "g" or "G" is place 2, so the shift
        // is 30.
        shift = 10 * static_cast<int>(unit + 1);
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    // Overflow is refused before shifting: "8G" passes because 8 is at most the maximum shifted
    // right by 30, and it yields 8 << 30 = 8589934592.
    if (value > (std::numeric_limits<int64_t>::max() >> shift)) {
        return std::nullopt;
    }
    return value << shift;
}

std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem) {
    ExportOptions options;
    std::optional<double> scale;
    const CommandOption oneGroup = groupOption(options.groupNo);
    const std::vector<CommandOption> known = {
        {{"--group"},
         oneGroup.wants + " or \"all\"",
         [&](const std::string& value) {
             // Each --group sets allGroups afresh, so the last --group on the line wins; any value
             // other than "all" is handed to the one-group option built on groupNo.
             options.allGroups = value == "all";
             return options.allGroups || oneGroup.take(value);
         }},
        valueOption({"--format"}, formatNames([](const ExportFormatRow&) { return true; }, " or "),
                    options.format, parseExportFormat),
        valueOption({"--scale"}, kScaleWants, scale, parseScale),
        valueOption({"--out"}, "", options.outFolder, anyWord),
        valueOption({"--log-dir"}, "", options.logFolder, anyWord),
        valueOption({"-j", "--jobs"}, "a number of packages from 1 to " + std::to_string(kMostJobs),
                    options.jobs,
                    [](const std::string& value) { return parseWhole(value, 1, kMostJobs); }),
        valueOption({"--max-output"}, "a size such as 8G or 500M", options.maxOutputBytes,
                    parseSize),
        {{"--multiple"},
         "",
         [&](const std::string&) {
             options.mode = ExportMode::MultipleFiles;
             return true;
         },
         false},
    };
    if (!readCommandWords(args, known, true, options.packages, problem) ||
        !hasPackages("export", options.packages, problem)) {
        return std::nullopt;
    }
    const ExportFormatRow& format = exportFormatRow(options.format);
    if (scale && !scales(format)) {
        problem = "--scale applies to --format " + formatNames(scales, " and ") +
                  "; the classic export keeps package units";
        return std::nullopt;
    }
    options.scale = scale.value_or(options.scale);
    if (options.mode == ExportMode::MultipleFiles && !format.multipleFiles) {
        problem = "--multiple applies to --format " +
                  formatNames(&ExportFormatRow::multipleFiles, " and ") +
                  "; a glTF or GLB file holds the whole group, one node per object";
        return std::nullopt;
    }
    return options;
}

std::string sizeRoundedUp(int64_t bytes) {
    const std::string_view units = "KMGT";
    size_t reached = 0;  // how many of the units `bytes` reaches
    // The loop stops at T, the last unit: 1025 bytes reaches only K, and the 1 byte past one KiB
    // rounds the count of 1 up to 2, giving "2K".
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

}  // namespace pak
