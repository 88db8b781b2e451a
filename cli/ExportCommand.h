#pragma once

#include <iosfwd>

#include "cli/ExportOptions.h"

namespace pak {

// Exports every package, each on its own: a failure stops that package only. With several jobs,
// the files written and the lines printed are those of a run one after the other. Packages of one
// model name go into folders of their own (see ModelFolderNames), and a folder that the call made
// and left empty is removed again. Returns 0 when all were exported, 2 when a package lacks the
// chosen group, otherwise 1 when any failed.
int exportPackages(const ExportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
