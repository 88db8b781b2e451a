#pragma once

// Names read from a package (8-bit Latin-1, padded with NUL bytes) as the text of the
// catalogue's pages, JSON and CSV, and their bytes kept exactly as hex.

#include <optional>
#include <string>
#include <string_view>

namespace pak {

// The name as UTF-8, each byte the Latin-1 character of its value, with every NUL dropped.
std::string catalogName(std::string_view latin1);

// A message of the program, which may hold a name's Latin-1 bytes: kept as it is when it is
// UTF-8 already, otherwise taken as Latin-1; NULs dropped either way.
std::string catalogText(std::string_view text);

// Text that stands as itself in HTML, in an element or in a quoted attribute: & < > " ' escaped.
std::string htmlText(std::string_view utf8);

// A CSV cell: quoted when it holds a comma, a quote or a line break (quotes doubled), and led by
// a ' when it begins with =, +, -, @, a tab or a CR, so that a spreadsheet shows it as text
// instead of running it as a formula.
std::string csvCell(std::string_view utf8);

// Each byte as two lower-case hex digits, and back; bytesOfHex gives none for text that is not
// pairs of hex digits.
std::string hexText(std::string_view bytes);
std::optional<std::string> bytesOfHex(std::string_view hex);

// Bytes as base64 (RFC 4648, padded with "=").
std::string base64Text(std::string_view bytes);

// A name fit for a file or folder of the site and for a link: letters, digits, "-" and "_"
// stay, any other byte becomes "_", at most `longest` characters; never empty.
std::string siteFileName(std::string_view name, size_t longest = 40);

}  // namespace pak
