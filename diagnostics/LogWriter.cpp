/*
 * Appends levelled lines to a log file named after the host's data file. Both levels are checked
 * before any file access, and the file is opened afresh on each call.
 */
#include "diagnostics/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Errors.h"
#include "util/WriteAll.h"

namespace pak {

namespace {

constexpr int kHighestLevel = 3;

void requireLevel(int level, const char* what) {
    if (level < 0 || level > kHighestLevel) {
        throw wrongRequest(std::string(what) + " " + std::to_string(level) + " lies outside 0..3");
    }
}

[[noreturn]] void fail(const char* action, const std::string& path, int error) {
    throw fileError("Cannot " + std::string(action) + " the log file " + path + ": " +
                    std::strerror(error));
}

void appendTo(const std::string& path, std::string_view bytes) {
    // O_APPEND puts each write at the current end of the file; O_CLOEXEC keeps the descriptor from
    // passing to child processes.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("open", path, errno);
    }
    if (int error = writeAll(fd, bytes); error != 0) {
        ::close(fd);
        fail("write", path, error);
    }
    if (::close(fd) != 0) {
        fail("write", path, errno);
    }
}

}  // namespace

std::string logPathFor(std::string_view dataFilePath) {
    size_t lastDot = dataFilePath.rfind('.');
    if (lastDot == std::string_view::npos) {
        return "log";
    }
    return std::string(dataFilePath.substr(0, lastDot + 1)) + "log";
}

void writeLog(std::string_view text, int16_t level, const LogHost& host) {
    requireLevel(level, "log level");
    const int configuredLevel = host.logLevel();
    requireLevel(configuredLevel, "configured log level");
    std::string line;
    // A message above the configured level leaves `line` empty, yet the file is still opened and
    // created: level 2 with a configured level of 1 writes nothing.
    if (configuredLevel >= level) {
        line = "[" + std::to_string(level) + "] ";
        line += text;
        line += "\r\n";
    }
    appendTo(logPathFor(host.dataFilePath()), line);
}

}  // namespace pak
