/*
 * Converts text byte by byte between Latin-1 and UTF-8: a byte from 0x80 up becomes a two-byte
 * sequence, and the reverse accepts only ASCII and the two-byte sequences for U+0080..U+00FF.
 */
#include "util/Latin1.h"

#include <cstdint>

namespace pak {

std::string latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (char c : latin1) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // For example 0xE9 becomes C3 A9: the top two bits go to the lead byte, the low six to
            // the continuation byte.
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if (byte < 0x80) {
            latin1.push_back(static_cast<char>(byte));
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
            latin1.push_back(static_cast<char>(((byte & 0x03) << 6) |
                                               (static_cast<uint8_t>(utf8[i + 1]) & 0x3F)));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return latin1;
}

}  // namespace pak
