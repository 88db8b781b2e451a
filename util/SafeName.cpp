#include "util/SafeName.h"

std::string safeFileName(std::string_view name) {
    if (name == "." || name == "..") {
        return std::string(name.size(), '_');
    }
    std::string safe(name);
    for (char& c : safe) {
        auto code = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || code < 32) {
            c = '_';
        }
    }
    return safe;
}
