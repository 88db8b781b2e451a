#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pak {

// One warning: what was left out and went on. A warning about a fault of a file carries the file
// apart, so that a caller who names the file itself need not cut it from the text.
struct Warning {
    std::string file;  // the file the text begins with ("<file>: ..."); empty when none
    std::string rest;  // the text after "<file>: ", or the whole text
    std::string text() const { return file.empty() ? rest : file + ": " + rest; }
};

// The warnings of one export: the first few are kept as text, later ones only counted, so that
// a package with millions of faulty polygons costs no more memory than one with a hundred.
class WarningList {
  public:
    // Keeps the text of the first `keptLines` warnings.
    explicit WarningList(size_t keptLines = 100) : keptLines_(keptLines) {}

    void add(std::string text) { add(Warning{{}, std::move(text)}); }
    void add(Warning warning) {
        if (kept_.size() < keptLines_) {
            kept_.push_back(std::move(warning));
        }
        ++count_;
    }

    // The warnings of `other` after these, as if each had been added here.
    void append(const WarningList& other) {
        for (const Warning& warning : other.kept_) {
            add(warning);
        }
        count_ += other.count_ - other.kept_.size();
    }

    size_t count() const { return count_; }
    // The kept warnings, then "... and N more warnings" for the ones only counted.
    std::vector<Warning> entries() const {
        std::vector<Warning> all = kept_;
        if (count_ > kept_.size()) {
            all.push_back(
                {{}, "... and " + std::to_string(count_ - kept_.size()) + " more warnings"});
        }
        return all;
    }
    // The same as text lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        for (const Warning& warning : entries()) {
            all.push_back(warning.text());
        }
        return all;
    }

  private:
    size_t keptLines_;
    std::vector<Warning> kept_;
    size_t count_ = 0;
};

}  // namespace pak
