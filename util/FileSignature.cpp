/*
 * Describes how a file begins in three steps: a match against a table of known leading byte
 * sequences, then a check for text, then a hexadecimal dump of up to four bytes.
 */
#include "util/FileSignature.h"

#include <algorithm>
#include <array>

namespace pak {

namespace {

struct Signature {
    std::string_view bytes;
    const char* kind;
};

// Checked in order; the first entry whose bytes start the input wins.
constexpr std::array kSignatures{
    Signature{"\x89PNG", "a PNG image"},
    Signature{"PK\x03\x04", "a ZIP archive"},
    Signature{"PK\x05\x06", "a ZIP archive"},
    Signature{"\xff\xd8\xff", "a JPEG image"},
    Signature{"GIF8", "a GIF image"},
    Signature{"\x1f\x8b", "a gzip file"},
    Signature{"%PDF", "a PDF document"},
    Signature{"\x7f"
              "ELF",
              "a program (ELF)"},
    Signature{"glTF", "a binary glTF (GLB) file"},
    Signature{"PAK ", "a PAK model package"},
};

// Printable ASCII, tabs and line ends, or bytes of UTF-8 beyond ASCII.
bool looksLikeText(std::string_view bytes) {
    // Empty input is not text, so an empty file falls through to the hexadecimal message with a
    // count of 0.
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte of 0x80 or above passes, so UTF-8 beyond ASCII counts as text without its
        // sequences being checked; 0x7F fails, and so do control bytes other than tab, line feed
        // and carriage return.
        return byte >= 0x20 ? byte != 0x7f : byte == '\t' || byte == '\n' || byte == '\r';
    });
}

}  // namespace

std::string whatTheFileBeginsLike(std::string_view firstBytes) {
    for (const Signature& signature : kSignatures) {
        if (firstBytes.starts_with(signature.bytes)) {
            return std::string("it begins like ") + signature.kind;
        }
    }
    if (looksLikeText(firstBytes)) {
        return "it begins like text";
    }
    // In hexadecimal: any byte can stand there, and the message passes through terminalText.
    const std::string_view tag = firstBytes.substr(0, 4);
    std::string hex;
    for (char c : tag) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        // Puts a space before every byte but the first.
        hex += hex.empty() ? "" : " ";
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return "its first " + std::to_string(tag.size()) + " bytes are " + hex + " (hexadecimal)";
}

}  // namespace pak
