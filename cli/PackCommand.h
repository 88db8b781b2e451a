#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "pack/PackRun.h"

namespace pak {

// `pakexport pack MODEL --into ORIGINAL.pak [--group N] [--scale F] [--out NEW.pak]
// [--dry-run] [--json]`.

// The options from the words after "pack", and whether --json was given; nullopt with
// `problem` set on a wrong call.
std::optional<PackOptions> parsePackOptions(const std::vector<std::string>& args,
                                            std::string& problem, bool& json);

// Packs the model and prints its summary line on `out` (after the group chosen for it), or one
// message on `err`. A dry run prints the plan's lines before the summary and writes nothing;
// with `json` the plan and summary are printed as one JSON object instead. Returns 0 when
// the package was written, 2 for a request that cannot be carried out as asked (a group the
// package lacks, an output that names the original or exists), 1 for any other failure,
// 128 + the signal when a signal stopped it. With `showProgress`, a bar on `err` shows the rows
// of each texture image being coded.
int packCommand(const PackOptions& options, bool json, std::ostream& out, std::ostream& err,
                bool showProgress = false);

}  // namespace pak
