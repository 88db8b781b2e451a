/*
 * Converts text for the site byte by byte, without a locale. It turns names into UTF-8, escapes
 * them for HTML and CSV, turns bytes into hex and back, encodes base64, and makes safe file names.
 */
#include "catalog/WebText.h"

#include <array>

#include "util/Latin1.h"

namespace pak {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Accepts both cases, so bytesOfHex reads upper-case hex although hexText writes lower-case; any
// other character gives -1.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// Checks only the byte pattern. The lead byte sets the length (0xxxxxxx is 1, 110xxxxx 2, 1110xxxx
// 3, 11110xxx 4), and each following byte must be 10xxxxxx. A lone Latin-1 "é" (0xE9) asks for 3
// bytes, so at the end of the text it fails.
bool isUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) >> 6) != 2) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

}  // namespace

// Valid UTF-8 only loses its NULs; anything else is read as Latin-1 by catalogName.
std::string catalogText(std::string_view text) {
    if (!isUtf8(text)) {
        return catalogName(text);
    }
    std::string kept;
    for (char c : text) {
        if (c != '\0') {
            kept += c;
        }
    }
    return kept;
}

std::string catalogName(std::string_view latin1) {
    std::string kept;
    for (char byte : latin1) {
        if (byte != '\0') {
            kept += byte;
        }
    }
    return latin1ToUtf8(kept);
}

std::string htmlText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            case '\'':
                text += "&#39;";
                break;
            default:
                text += c;
        }
    }
    return text;
}

// "-5,x" first becomes "'-5,x" and then, because of the comma, "\"'-5,x\"".
std::string csvCell(std::string_view utf8) {
    std::string cell(utf8);
    if (!cell.empty() &&
        std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
        cell.insert(cell.begin(), '\'');
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string hexText(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 15];
    }
    return hex;
}

std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (size_t at = 0; at < hex.size(); at += 2) {
        const int high = hexValue(hex[at]);
        const int low = hexValue(hex[at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Each 3 bytes make a 24-bit group, and each 6 bits of it make one digit. A last group of 1 byte
// gives 2 digits and "==", and a last group of 2 bytes gives 3 digits and "=".
std::string base64Text(std::string_view bytes) {
    constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t taken = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        }
        for (size_t i = 0; i < 4; ++i) {
            text += i <= taken ? kDigits[(group >> (18 - 6 * i)) & 63] : '=';
        }
    }
    return text;
}

// The name is cut to `longest` bytes before replacing, so each byte of a multi-byte UTF-8
// character becomes its own "_".
std::string siteFileName(std::string_view name, size_t longest) {
    std::string safe;
    for (char c : name.substr(0, longest)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += kept ? c : '_';
    }
    return safe.empty() ? "_" : safe;
}

}  // namespace pak
