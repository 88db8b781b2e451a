#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/classic/ExportRun.h"  // kDefaultMaxOutputBytes
#include "export/common/ExportFormat.h"
#include "export/common/ExportMode.h"

namespace pak {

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

// A size of --max-output: a whole number of bytes, or of KiB, MiB, GiB or TiB with the suffix
// K, M, G or T ("64G"). nullopt when it is none or does not fit 63 bits.
std::optional<int64_t> parseSize(std::string_view text);

// `bytes` as --max-output takes it, rounded up to a whole number of the largest unit it reaches:
// "72K" for 73,728 bytes, "2G" for 1.5 GiB, "900" below a KiB.
std::string sizeRoundedUp(int64_t bytes);

}  // namespace pak
