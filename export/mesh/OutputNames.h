#pragma once

#include <string>
#include <string_view>

namespace pak {

// Names of the modern outputs. Package names are Latin-1 bytes; JSON and the file names of the
// modern formats carry them as UTF-8 (util/Latin1.h), so that a name reaches every tool unchanged.

// An object's name for the modern formats: the 8-byte field cut at its first NUL, in UTF-8.
std::string objectOutputName(std::string_view nameField);

// A name read from a package (Latin-1) as a file name that other files refer to (a glTF's buffer
// and images, an MTL's images): every byte but the unreserved characters of a URI (letters,
// digits, "-", ".", "_", "~") becomes "_", so that the reference needs no percent-encoding,
// which not every client decodes; "." and ".." become "_" and "__".
std::string plainFileName(std::string_view latin1);

}  // namespace pak
