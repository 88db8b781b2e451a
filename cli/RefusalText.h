#pragma once

#include <string>
#include <string_view>

namespace pak {

struct HeaderReading;

// What the first bytes of a file say it is, for someone who gave pakexport a file that is no
// package: "it begins like a PNG image", "... a ZIP archive", "... text", or, for bytes it does
// not know, "its first 4 bytes are 00 01 41 42 (hexadecimal)".
std::string whatTheFileBeginsLike(std::string_view firstBytes);

// Why pakexport refuses the package at `path`: the reading's refusal, and for a refused version
// what the file begins like. Empty when the reading is accepted.
std::string refusalOf(const std::string& path, const HeaderReading& reading);

}  // namespace pak
