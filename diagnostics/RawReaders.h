#pragma once

#include <cstdint>
#include <string>

namespace pak {

class PakReader;

// Raw reads from wherever `source` stands, for looking into files by hand. Reads past the end
// behave as the reader's own reads do.

// n bytes (0..32767) as characters in file order; a non-zero `skipFlag` reads one further byte
// and drops it. An n outside 0..32767 throws a wrong-request error and reads nothing.
std::string readChars(PakReader& source, int32_t n, int16_t skipFlag);

// n two-byte units (0..32767), keeping the first byte of each as a character. An n outside
// 0..32767 throws a wrong-request error and reads nothing.
std::string readCharPairs(PakReader& source, int32_t n);

// 4 bytes as a big-endian signed 32-bit number: 00 00 01 02 is 258, FF FF FF FF is -1.
int32_t readLongBE(PakReader& source);

}  // namespace pak
