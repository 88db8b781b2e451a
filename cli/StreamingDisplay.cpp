#include "cli/StreamingDisplay.h"

#include <ostream>

#include "util/Cancellation.h"
#include "util/ProgressSteps.h"
#include "util/SafeName.h"

namespace {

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
        if (log) {
            log->discard();
            log.reset();
        }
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
    if (logs_[indexOf(pane)]) {
        logs_[indexOf(pane)]->discard();
        openLog(pane);
    }
}

void StreamingDisplay::setProgressMax(ProgressBar bar, float max) {
    bars[static_cast<size_t>(bar)].max = max;
    barsChanged();
}

void StreamingDisplay::advanceProgress(ProgressBar bar) {
    bars[static_cast<size_t>(bar)].value += 1;
    barsChanged();
}

void StreamingDisplay::advanceProgressBy(ProgressBar bar, int64_t steps) {
    addProgressSteps(bars[static_cast<size_t>(bar)].value, steps);
    barsChanged();
}

void StreamingDisplay::resetProgress(ProgressBar bar) {
    bars[static_cast<size_t>(bar)].value = 0;
    barsChanged();
}

void StreamingDisplay::checkCancel() {
    throwIfCancelled();
}
