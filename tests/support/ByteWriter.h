#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pak {

// Appends little-endian fields to a byte string, for building packages by hand.
class ByteWriter {
  public:
    ByteWriter& int32(int32_t value) {
        auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
        return *this;
    }
    ByteWriter& int16(int16_t value) {
        auto bits = static_cast<uint16_t>(value);
        bytes_.push_back(static_cast<char>(bits & 0xFF));
        bytes_.push_back(static_cast<char>(bits >> 8));
        return *this;
    }
    ByteWriter& byte(uint8_t value) {
        bytes_.push_back(static_cast<char>(value));
        return *this;
    }
    ByteWriter& float32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return int32(static_cast<int32_t>(bits));
    }
    // `text` in a field of `width` bytes, filled up with NULs (cut when longer).
    ByteWriter& text(std::string_view text, size_t width) {
        std::string field(text.substr(0, width));
        field.resize(width, '\0');
        bytes_ += field;
        return *this;
    }
    ByteWriter& raw(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    ByteWriter& zeros(size_t count) {
        bytes_.append(count, '\0');
        return *this;
    }
    // Overwrites a 32-bit field written earlier.
    void patchInt32(size_t offset, int32_t value) {
        ByteWriter field;
        field.int32(value);
        bytes_.replace(offset, 4, field.bytes());
    }

    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

}  // namespace pak
