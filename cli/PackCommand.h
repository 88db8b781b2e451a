#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "pack/PackRun.h"

namespace pak {

// `pakexport pack MODEL --into ORIGINAL.pak [--group N] [--scale F] [--out NEW.pak]`.

// The options from the words after "pack"; nullopt with `problem` set on a wrong call.
std::optional<PackOptions> parsePackOptions(const std::vector<std::string>& args,
                                            std::string& problem);

// Packs the model and prints its summary line on `out`, or one message on `err`. Returns 0 when
// the package was written, 2 for a request that cannot be carried out as asked (a group the
// package lacks, an output that names the original or exists), 1 for any other failure.
int packCommand(const PackOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
