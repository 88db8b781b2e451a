#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "export/ExportFormat.h"
#include "export/ExportMode.h"
#include "export/ExportRun.h"

// `pakexport export PACKAGE... [--group N|all] [--format F] [--scale F] [--multiple] [--out DIR]
// [--log-dir DIR] [--max-output SIZE] [-j N] [--] PACKAGE...`.
struct ExportOptions {
    std::vector<std::string> packages;
    int16_t groupNo = 0;
    bool allGroups = false;  // every group of each package, each into its own files
    ExportFormat format = ExportFormat::Classic;
    double scale = 1.0;  // the modern formats only
    ExportMode mode = ExportMode::SingleFile;
    std::filesystem::path outFolder = "ships";
    std::optional<std::filesystem::path> logFolder;
    // A package whose group could write more is refused.
    int64_t maxOutputBytes = kDefaultMaxOutputBytes;
    // How many packages are exported at a time (-j N, --jobs N).
    int jobs = 1;
    // Draws a progress bar on the error stream (when it is a terminal).
    bool showProgress = false;
};

inline constexpr int kMostJobs = 64;

// The options from the words after "export"; nullopt with `problem` set on a wrong call.
std::optional<ExportOptions> parseExportOptions(const std::vector<std::string>& args,
                                                std::string& problem);

// Exports every package, each on its own: a failure stops that package only. With several jobs,
// the files written and the lines printed are those of a run one after the other. Returns 0 when
// all were exported, 2 when a package lacks the chosen group, otherwise 1 when any failed.
int exportPackages(const ExportOptions& options, std::ostream& out, std::ostream& err);

// A size of --max-output: a whole number of bytes, or of KiB, MiB, GiB or TiB with the suffix
// K, M, G or T ("64G"). nullopt when it is none or does not fit 63 bits.
std::optional<int64_t> parseSize(std::string_view text);

// The value of --scale: a finite number greater than 0; none otherwise.
std::optional<double> parseScale(const std::string& text);
