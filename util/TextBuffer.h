#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace pak {

// Text formatted in place as an OutputFile takes it (room, then commit), but kept in memory, so
// that it can be made on one thread and written to its file on another.
class TextBuffer {
  public:
    // Room for `size` bytes at the end of the text; hand the end of what was written to commit().
    char* room(size_t size) {
        if (size > text_.size() - used_) {
            text_.resize(std::max(2 * text_.size(), used_ + size));
        }
        return text_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
    void write(std::string_view bytes) {
        char* at = room(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
        commit(at + bytes.size());
    }
    std::string_view text() const { return {text_.data(), used_}; }
    // Empties the text and keeps its room.
    void clear() { used_ = 0; }

  private:
    std::string text_;
    size_t used_ = 0;
};

}  // namespace pak
