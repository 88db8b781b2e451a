#pragma once

// The binary glTF container: a 12-byte header ("glTF", version 2, total length), a JSON chunk
// padded with spaces to 4 bytes, and, when there is binary data, a BIN chunk padded with zeros.
// The BIN chunk's data is streamed by the caller between glbHead and glbTail.

#include <cstdint>
#include <optional>
#include <string>

// The header, the whole JSON chunk and the BIN chunk's 8-byte head (none for `binLength` 0).
// A file beyond the container's 4 GiB throws a LimitError.
std::string glbHead(const std::string& json, uint64_t binLength);

// The same with the JSON chunk padded with more spaces, so that the head is `length` bytes long,
// for room kept at the start of the file; none when the head needs more than that. `length` is
// a multiple of 4.
std::optional<std::string> glbHeadOfLength(const std::string& json, uint64_t binLength,
                                           uint64_t length);

// The zeros that pad `binLength` bytes of BIN data to 4 bytes.
std::string glbTail(uint64_t binLength);
