#pragma once

namespace pak {

// The exit statuses of pakexport.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A run stopped by a signal exits as a shell reports a process killed by it: 128 + the signal
// number (130 for SIGINT, 143 for SIGTERM).
inline constexpr int kExitSignalBase = 128;

}  // namespace pak
