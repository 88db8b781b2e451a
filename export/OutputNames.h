#pragma once

#include <string>
#include <string_view>

// Names of the modern outputs. Package names are Latin-1 bytes; JSON and the file names of the
// modern formats carry them as UTF-8, so that a name reaches every tool unchanged.

// Each byte as the Latin-1 character of its value, in UTF-8.
std::string latin1ToUtf8(std::string_view latin1);

// An object's name for the modern formats: the 8-byte field cut at its first NUL, in UTF-8.
std::string objectOutputName(std::string_view nameField);

// `name` as a URI path segment (RFC 3986): every byte but the unreserved ones percent-encoded.
std::string uriEncoded(std::string_view name);
