#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pak {

// The package's numbers are little-endian whatever the machine: these decode them from bytes and
// encode them into bytes.

inline int32_t int32FromLittleEndian(const unsigned char* bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

inline int16_t int16FromLittleEndian(const unsigned char* bytes) {
    return static_cast<int16_t>(uint16_t{bytes[0]} | uint16_t{bytes[1]} << 8);
}

// Throws std::out_of_range unless a 32-bit field at `at` lies inside `size` bytes.
inline void checkField(size_t at, size_t size) {
    if (at > size || size - at < 4) {
        throw std::out_of_range("a 32-bit field at " + std::to_string(at) + " lies beyond the " +
                                std::to_string(size) + " bytes");
    }
}

inline int32_t int32At(std::string_view bytes, size_t at) {
    checkField(at, bytes.size());
    return int32FromLittleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

inline void putInt32(std::string& bytes, size_t at, int32_t value) {
    checkField(at, bytes.size());
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(bits >> (8 * i));
    }
}

inline void appendInt32(std::string& bytes, int32_t value) {
    bytes.append(4, '\0');
    putInt32(bytes, bytes.size() - 4, value);
}

}  // namespace pak
