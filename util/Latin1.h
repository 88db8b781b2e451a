#pragma once

// Names between a package (8-bit Latin-1 bytes) and the formats that carry text as UTF-8: JSON,
// the file names of the modern outputs, a glTF model packed back.

#include <optional>
#include <string>
#include <string_view>

namespace pak {

// Each byte as the Latin-1 character of its value, in UTF-8.
std::string latin1ToUtf8(std::string_view latin1);

// `utf8` as Latin-1 bytes; none when it holds a character beyond U+00FF or is no UTF-8.
std::optional<std::string> utf8ToLatin1(std::string_view utf8);

}  // namespace pak
