#pragma once

// The binary glTF container: a 12-byte header ("glTF", version 2, total length), a JSON chunk
// padded with spaces to 4 bytes, and, when there is binary data, a BIN chunk padded with zeros.
// The BIN chunk's data is streamed by the caller between glbHead and glbTail.

#include <cstdint>
#include <string>

// The header, the whole JSON chunk and the BIN chunk's 8-byte head (none for `binLength` 0).
// A file beyond the container's 4 GiB throws a LimitError.
std::string glbHead(const std::string& json, uint64_t binLength);

// The zeros that pad `binLength` bytes of BIN data to 4 bytes.
std::string glbTail(uint64_t binLength);
