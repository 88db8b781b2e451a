#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The warnings of one export: the first few are kept as text, later ones only counted, so that
// a package with millions of faulty polygons costs no more memory than one with a hundred.
class WarningList {
  public:
    // Keeps the text of the first `keptLines` warnings.
    explicit WarningList(size_t keptLines = 100) : keptLines_(keptLines) {}

    void add(std::string text) {
        if (lines_.size() < keptLines_) {
            lines_.push_back(std::move(text));
        }
        ++count_;
    }
    // Adds the warning that `makeText()` gives, calling it only when the text will be kept.
    template <typename MakeText>
    void addMade(MakeText makeText) {
        if (lines_.size() < keptLines_) {
            lines_.push_back(makeText());
        }
        ++count_;
    }

    // The warnings of `other` after these, as if each had been added here.
    void append(const WarningList& other) {
        for (const std::string& line : other.lines_) {
            add(line);
        }
        count_ += other.count_ - other.lines_.size();
    }

    size_t count() const { return count_; }
    // The kept warnings, then "... and N more warnings" for the ones only counted.
    std::vector<std::string> lines() const {
        std::vector<std::string> all = lines_;
        if (count_ > lines_.size()) {
            all.push_back("... and " + std::to_string(count_ - lines_.size()) + " more warnings");
        }
        return all;
    }

  private:
    size_t keptLines_;
    std::vector<std::string> lines_;
    size_t count_ = 0;
};
