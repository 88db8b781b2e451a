#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CallFolders.h"
#include "cli/ExitStatus.h"
#include "cli/ExportOptions.h"
#include "cli/ModelFolderNames.h"
#include "util/WarningList.h"

namespace pak {

class PakError;
class StreamingDisplay;

// One package of a `pakexport export` call, from its header to its summary line.

struct PackageResult {
    int status = kExitOk;
    std::string problem;               // for the error stream
    bool problemNamesPackage = false;  // the problem begins with the package's path
    std::string summary;               // for the output stream
    std::vector<Warning> warnings;     // for the error stream; the export went on
    std::string note;                  // for the error stream: where the package went instead
};

// What the packages of one call share.
struct ExportCall {
    explicit ExportCall(const ExportOptions& options);

    const ExportOptions& options;
    std::vector<std::filesystem::path> logs;  // of each package; none without --log-dir
    CallFolders folders;
    ModelFolderNames names;
};

// Package `index` of the call from start to end, its logs included; safe to run beside other
// packages. Its log files, and their folder, are made at the first pane line, so that a package
// that could not be opened leaves none. The model folder and a package's own log folder are
// removed again when the package leaves them empty.
PackageResult exportWithLogs(ExportCall& call, size_t index, StreamingDisplay& display);

// A package that failed with `problem`; `namesPackage`: the problem begins with its path.
PackageResult failedWith(int status, std::string problem, bool namesPackage = false);
// A package that failed with `error`, whose message may begin with the package's `path`.
PackageResult failedWith(const PakError& error, const std::string& path);

// A package that exported a group keeps its model folder from the later packages of the call; a
// failed one lets it go.
bool heldItsFolder(const PackageResult& result);

// Prints the package's lines: the note, warnings and problem on `err`, the summary on `out`.
void reportPackage(const std::string& path, const PackageResult& result, std::ostream& out,
                   std::ostream& err);

}  // namespace pak
