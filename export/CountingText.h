#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "export/NumberText.h"

// The decimal text of a number that mostly grows by one from call to call, such as the numbers
// in the comments of "v" and "f" lines: counted up in place, a digit or two, rather than
// converted anew.
class CountingText {
  public:
    // The text of `value`, left-aligned in chars(), length() characters long.
    void set(int64_t value) {
        if (value_ > 0 && value_ < std::numeric_limits<int64_t>::max() && value == value_ + 1) {
            countUp();
        } else {
            length_ = static_cast<size_t>(writeDecimal(chars_.data(), value) - chars_.data());
        }
        value_ = value;
    }
    const std::array<char, kDecimalTextMax>& chars() const { return chars_; }
    size_t length() const { return length_; }

  private:
    // Adds one to the positive number the text holds.
    void countUp() {
        size_t i = length_;
        while (i > 0 && chars_[i - 1] == '9') {
            chars_[--i] = '0';
        }
        if (i > 0) {
            ++chars_[i - 1];
        } else {
            chars_[0] = '1';  // 999 + 1: the zeros get one more in front
            chars_[length_++] = '0';
        }
    }

    std::array<char, kDecimalTextMax> chars_{};
    size_t length_ = 0;
    int64_t value_ = 0;
};
