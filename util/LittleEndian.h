#pragma once

#include <cstdint>

namespace pak {

// The package's numbers are little-endian whatever the machine: these decode them from bytes.

inline int32_t int32FromLittleEndian(const unsigned char* bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

inline int16_t int16FromLittleEndian(const unsigned char* bytes) {
    return static_cast<int16_t>(uint16_t{bytes[0]} | uint16_t{bytes[1]} << 8);
}

}  // namespace pak
