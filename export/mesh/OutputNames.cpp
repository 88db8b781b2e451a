/*
 * Derives UTF-8 object names and URI-plain file names from Latin-1 package bytes.
 */
#include "export/mesh/OutputNames.h"

#include "util/Latin1.h"

namespace pak {

std::string objectOutputName(std::string_view nameField) {
    // Without a NUL, find gives npos and substr keeps the whole field.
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
    // Both are built only of unreserved dots, yet name folders rather than files.
    if (plain == "." || plain == "..") {
        plain.assign(plain.size(), '_');
    }
    return plain;
}

}  // namespace pak
