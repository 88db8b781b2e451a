/*
 * Turns names read from a package into text fit for one file name, one text line or a terminal,
 * each in one pass over single bytes.
 */
#include "util/SafeName.h"

namespace pak {

std::string safeFileName(std::string_view name) {
    // Only these exact names are caught: "..." or ".x" pass through unchanged.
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

std::string modelFolderName(std::string_view objName) {
    return safeFileName(objName);
}

std::filesystem::path modelFolderIn(const std::filesystem::path& outFolder,
                                    std::string_view objName, std::string_view chosenName) {
    // An empty chosenName means none was chosen; either way the name goes through safeFileName.
    return outFolder / (chosenName.empty() ? modelFolderName(objName) : safeFileName(chosenName));
}

std::string oneLineText(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        auto code = static_cast<unsigned char>(c);
        if (code != 0 && code != '\t' && code < 32) {
            c = '_';
        }
    }
    return text;
}

std::string terminalText(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        bool control = (code < 32 && code != '\t') || code == 127;
        // A backslash counts only before an x, so "\x" in a name shows as "\x5cx" and cannot be
        // read as an escape of its own.
        bool startsEscape = code == '\\' && i + 1 < text.size() && text[i + 1] == 'x';
        if (control || startsEscape) {
            shown += "\\x";
            // Two hex digits from the high and low four bits: 27 gives "\x1b", 127 gives "\x7f".
            shown += kHexDigits[code >> 4];
            shown += kHexDigits[code & 15];
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace pak
