#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/PakexportCli.h"

namespace pak {

// One in-process call of pakexport: its exit status and what it printed.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline CliResult runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int status = runPakexport(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace pak
