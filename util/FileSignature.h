#pragma once

#include <string>
#include <string_view>

namespace pak {

// What the first bytes of a file say it is, for someone who gave a file of another kind: "it
// begins like a PNG image", "... a ZIP archive", "... a PAK model package", "... text", or,
// for bytes it does not know, "its first 4 bytes are 00 01 41 42 (hexadecimal)".
std::string whatTheFileBeginsLike(std::string_view firstBytes);

}  // namespace pak
