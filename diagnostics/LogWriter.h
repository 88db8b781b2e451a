#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pak {

// What the log writer needs from the program that hosts it.
class LogHost {
  public:
    virtual ~LogHost() = default;
    // The path of the data file being worked on; the log file is named after it.
    virtual std::string dataFilePath() const = 0;
    // The configured level, 0 to 3: messages up to this level are written.
    virtual int logLevel() const = 0;
};

// `dataFilePath` with everything behind its last "." replaced by "log"; "log" when it has
// no ".". Only the last "." counts: "ship.old.pak" gives "ship.old.log".
std::string logPathFor(std::string_view dataFilePath);

// Appends "[level] text" and CR LF to the host's log file when the host's level is at least
// `level`. The file is created when missing, and opened and closed on every call, also when
// nothing is written. A level outside 0..3 (given or configured) throws a wrong-request error
// before the file is touched; a log file that cannot be opened or written throws a file error.
void writeLog(std::string_view text, int16_t level, const LogHost& host);

}  // namespace pak
