#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pak {

struct ChildRun {
    int exitStatus = -1;  // the exit status, or -1 when the child did not exit normally
    int64_t peakKiB = 0;  // the child's peak resident set size
};

// Runs `program` with `args` as a child process, its output streams sent to /dev/null, and
// waits for it.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args);

}  // namespace pak
