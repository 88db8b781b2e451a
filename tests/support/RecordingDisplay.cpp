/*
 * Records what a run sends to the display instead of drawing it: pane text is appended with CR LF
 * ends, status texts are kept in order, bars hold plain numbers, and yes/no questions take their
 * answers from a queue the test fills beforehand. paneLines splits a pane back into its lines.
 */
#include "tests/support/RecordingDisplay.h"

#include "util/ProgressSteps.h"

namespace pak {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void RecordingDisplay::addInfo(std::string_view text) {
    // Each info or detail line also counts one cancel check; summary lines count none.
    panes[static_cast<int>(Pane::Info)].append(text).append(kLineEnd);
    checkCancel();
}

void RecordingDisplay::addDetail(std::string_view text) {
    panes[static_cast<int>(Pane::Details)].append(text).append(kLineEnd);
    checkCancel();
}

void RecordingDisplay::addSummary(std::string_view label, std::string_view value) {
    panes[static_cast<int>(Pane::Summary)].append(label).append(value).append(kLineEnd);
}

void RecordingDisplay::clearPane(Pane pane) {
    panes[static_cast<int>(pane)].clear();
}

void RecordingDisplay::setStatus(std::string_view text) {
    status = text;
    statusHistory.emplace_back(text);
}

void RecordingDisplay::setProgressVisible(ProgressBar which, bool visible) {
    bar(which).visible = visible;
}

void RecordingDisplay::setProgressMax(ProgressBar which, float max) {
    bar(which).max = max;
}

void RecordingDisplay::advanceProgress(ProgressBar which) {
    bar(which).value += 1;
}

void RecordingDisplay::advanceProgressBy(ProgressBar which, int64_t steps) {
    addProgressSteps(bar(which).value, steps);
}

void RecordingDisplay::resetProgress(ProgressBar which) {
    bar(which).value = 0;
}

void RecordingDisplay::showMessage(std::string_view text, std::string_view title) {
    messages.push_back({std::string(text), std::string(title)});
}

bool RecordingDisplay::askYesNo(std::string_view text, std::string_view title) {
    messages.push_back({std::string(text), std::string(title)});
    // With the queue empty the answer is No, so a test that supplies no answers sees every
    // question declined; the question is recorded either way.
    if (yesNoAnswers.empty()) {
        return false;
    }
    bool answer = yesNoAnswers.front();
    yesNoAnswers.erase(yesNoAnswers.begin());
    return answer;
}

const std::string& RecordingDisplay::paneText(Pane pane) const {
    return panes[static_cast<int>(pane)];
}

std::vector<std::string> RecordingDisplay::paneLines(Pane pane) const {
    std::vector<std::string> lines;
    const std::string& text = paneText(pane);
    size_t start = 0;
    // Splits on CR LF: a, CR LF, b gives a and b; a, CR LF gives only a, since the loop stops once
    // start reaches the end; an empty pane gives no lines.
    while (start < text.size()) {
        size_t end = text.find(kLineEnd, start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + kLineEnd.size();
    }
    return lines;
}

}  // namespace pak
