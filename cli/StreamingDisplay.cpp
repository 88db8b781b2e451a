/*
 * Streams the panes into log files: logTo only records the folder, and the first line through
 * log() runs the prepare step and opens all three logs at once. finishLogs closes the files and so
 * keeps them; discardLogs and clearPane drop them without closing, which removes them.
 */
#include "cli/StreamingDisplay.h"

#include <ostream>

#include "util/SafeName.h"

namespace pak {

namespace {

// Pane values index logs_ and kLogNames directly, so each pane must map to 0, 1 or 2, in the order
// of the log names.
size_t indexOf(Pane pane) {
    return static_cast<size_t>(pane);
}

}  // namespace

void StreamingDisplay::logTo(const std::filesystem::path& folder,
                             std::function<void()> prepareFolder) {
    logFolder_ = folder;
    prepareLogFolder_ = std::move(prepareFolder);
    logsBegun_ = false;
}

OutputFile* StreamingDisplay::log(Pane pane) {
    if (logFolder_.empty()) {
        return nullptr;
    }
    if (!logsBegun_) {
        // This is set before prepareFolder runs, so if that throws, the logs are not tried again
        // and later lines go unlogged.
        logsBegun_ = true;
        if (prepareLogFolder_) {
            prepareLogFolder_();
        }
        for (Pane each : {Pane::Info, Pane::Details, Pane::Summary}) {
            openLog(each);
        }
    }
    return logs_[indexOf(pane)].get();
}

void StreamingDisplay::openLog(Pane pane) {
    logs_[indexOf(pane)] = std::make_unique<OutputFile>(logFolder_ / kLogNames[indexOf(pane)],
                                                        OutputFile::Mode::Replace);
}

void StreamingDisplay::finishLogs() {
    for (std::unique_ptr<OutputFile>& log : logs_) {
        if (log) {
            log->close();
            log.reset();
        }
    }
}

void StreamingDisplay::discardLogs() {
    for (std::unique_ptr<OutputFile>& log : logs_) {
        log.reset();  // a log file not closed is removed
    }
}

void StreamingDisplay::addInfo(std::string_view text) {
    if (infoOut_) {
        *infoOut_ << terminalText(text) << '\n';
    }
    if (OutputFile* info = log(Pane::Info)) {
        info->writeLine(text);
    }
    checkCancel();
}

void StreamingDisplay::addDetail(std::string_view text) {
    if (OutputFile* details = log(Pane::Details)) {
        details->writeLine(text);
    }
    checkCancel();
}

void StreamingDisplay::addSummary(std::string_view label, std::string_view value) {
    if (OutputFile* summary = log(Pane::Summary)) {
        summary->write(label);
        summary->writeLine(value);
    }
}

void StreamingDisplay::clearPane(Pane pane) {
    // Only a log that has begun is reopened; before the first line, clearPane does nothing.
    if (logs_[indexOf(pane)]) {
        openLog(pane);  // the pane's old log file, not closed, is removed
    }
}

}  // namespace pak
