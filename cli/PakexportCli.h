#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pak {

// The command-line exporter: `args` are the words after the program name. Returns the exit
// status: 0 done, 1 a package was refused or failed, 2 a wrong call. A progress bar is drawn on
// `err` only when it is a terminal.
int runPakexport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool errIsTerminal = false);

}  // namespace pak
