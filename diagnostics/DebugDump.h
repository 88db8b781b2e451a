#pragma once

#include <cstdint>

namespace pak {

class RunDisplay;
class PakReader;

// Reads n 32-bit values from where `package` stands and adds one Info line per value: its
// number (from 1), the value in decimal, its hex text, swapHex of it and that decoded, as in
// "1: 1280/500/05/5". A negative n throws a wrong-request error. A value whose swapped hex text
// does not decode in 32 bits throws a format-limit error naming the file and the offset; the lines
// before it stay.
void dumpLongs(PakReader& package, int16_t n, RunDisplay& display);

}  // namespace pak
