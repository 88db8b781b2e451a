#pragma once

#include <iosfwd>
#include <string>

namespace pak {

// The exit statuses of pakexport.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A run stopped by a signal exits as a shell reports a process killed by it: 128 + the signal
// number (130 for SIGINT, 143 for SIGTERM).
inline constexpr int kExitSignalBase = 128;

// Tells `err` that the run on `path` was stopped by the signal that asked for it, and gives the
// exit status for that.
int reportStop(const std::string& path, std::ostream& err);

}  // namespace pak
