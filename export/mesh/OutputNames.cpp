#include "export/mesh/OutputNames.h"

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
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

std::string objectOutputName(std::string_view nameField) {
    return latin1ToUtf8(nameField.substr(0, nameField.find('\0')));
}

std::string plainFileName(std::string_view latin1) {
    std::string plain(latin1);
    for (char& c : plain) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (!unreserved) {
            c = '_';
        }
    }
    if (plain == "." || plain == "..") {
        plain.assign(plain.size(), '_');
    }
    return plain;
}

}  // namespace pak
