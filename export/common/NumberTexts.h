#pragma once

// Number texts made once and copied many times, for the OBJ lines that name the same numbers
// over and over.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "export/common/NumberText.h"

namespace pak {

// A number that counts up by one, its decimal text changed in place: the running numbers at the
// end of vertex and face lines cost no conversion.
class RunningNumber {
  public:
    static constexpr size_t kBufferSize = 24;

    // Starts at `first`, which is not negative.
    explicit RunningNumber(int64_t first)
        : length_(static_cast<size_t>(writeDecimal(digits_.data(), first) - digits_.data())) {}

    // The text is the first length() characters of the buffer, which can be copied whole.
    const std::array<char, kBufferSize>& buffer() const { return digits_; }
    size_t length() const { return length_; }

    void next() {
        size_t at = length_;
        while (at > 0 && digits_[at - 1] == '9') {
            digits_[--at] = '0';
        }
        if (at == 0) {
            // 9...9 became 0...0: one digit more, "1" first.
            digits_[0] = '1';
            digits_[length_++] = '0';
        } else {
            ++digits_[at - 1];
        }
    }

  private:
    std::array<char, kBufferSize> digits_{};
    size_t length_;
};

// The texts of the numbers first to first + count - 1, each made once, in slots of 16 bytes that
// are copied whole.
class NumberTable {
  public:
    static constexpr size_t kSlotSize = 16;

    // An empty table when a text would not fit a slot.
    NumberTable(int64_t first, size_t count) {
        if (first < 0 || first > kLargestFirst - static_cast<int64_t>(count)) {
            return;
        }
        slots_.resize(count);
        RunningNumber number(first);
        for (Slot& slot : slots_) {
            std::memcpy(slot.text.data(), number.buffer().data(), slot.text.size());
            slot.length = static_cast<uint8_t>(number.length());
            number.next();
        }
    }

    size_t size() const { return slots_.size(); }

    // Writes the text of first + `index` (below size()) at `out`, which has room for 16 bytes,
    // and gives the end of the text.
    char* write(char* out, size_t index) const {
        const Slot& slot = slots_[index];
        std::memcpy(out, slot.text.data(), kSlotSize);
        return out + slot.length;
    }

  private:
    // Numbers below 10^15 have at most 15 digits.
    static constexpr int64_t kLargestFirst = 999'999'999'999'999;

    struct Slot {
        std::array<char, kSlotSize - 1> text{};
        uint8_t length = 0;
    };
    static_assert(sizeof(Slot) == kSlotSize);

    std::vector<Slot> slots_;
};

}  // namespace pak
