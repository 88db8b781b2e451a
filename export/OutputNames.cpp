/*
 * Turns Latin-1 package names into the UTF-8 strings and URI path segments that the modern outputs
 * use. objectOutputName cuts a name field at its NUL before converting it, and uriEncoded then
 * percent-encodes such a result byte by byte.
 */
#include "export/OutputNames.h"

#include <cstdint>

std::string latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    // Each Latin-1 byte becomes at most two UTF-8 bytes, so twice the input length always
    // suffices.
    utf8.reserve(latin1.size() * 2);
    for (char c : latin1) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // Example: byte 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

std::string objectOutputName(std::string_view nameField) {
    // With no NUL, find gives npos and substr keeps the whole field.
    return latin1ToUtf8(nameField.substr(0, nameField.find('\0')));
}

std::string uriEncoded(std::string_view name) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : name) {
        auto byte = static_cast<uint8_t>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                          c == '~';
        if (unreserved) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            // High nibble first, then low: a space (0x20) becomes "%20".
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}
