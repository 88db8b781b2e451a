/*
 * Low-level readers over PakReader. A count outside 0..32767 is refused with a wrong-request error
 * naming the file and the offset, before anything is read.
 */
#include "diagnostics/RawReaders.h"

#include "model/PakReader.h"
#include "util/Errors.h"

namespace pak {

namespace {

void requireCount(const PakReader& source, int32_t n, const char* what) {
    if (n < 0 || n > 32767) {
        throw wrongRequest(FaultPlace{source.path().string(), "", {}},
                           "cannot read " + std::to_string(n) + " " + what + " at offset " +
                               std::to_string(source.position()) +
                               ", expected a count from 0 to 32767");
    }
}

}  // namespace

std::string readChars(PakReader& source, int32_t n, int16_t skipFlag) {
    requireCount(source, n, "characters");
    std::string text = source.readChars(static_cast<size_t>(n));
    if (skipFlag != 0) {
        // With a nonzero skipFlag, one more byte after the text is read and dropped.
        source.readByte();
    }
    return text;
}

std::string readCharPairs(PakReader& source, int32_t n) {
    requireCount(source, n, "character pairs");
    std::string units = source.readChars(2 * static_cast<size_t>(n));
    std::string text;
    text.reserve(static_cast<size_t>(n));
    // Keeps the first byte of each pair: the two-byte units "A\0B\0" give the text "AB".
    for (size_t i = 0; i < units.size(); i += 2) {
        text.push_back(units[i]);
    }
    return text;
}

int32_t readLongBE(PakReader& source) {
    unsigned char bytes[4];
    source.readBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
    // Big-endian: the bytes 01 02 03 04 give 0x01020304, whatever the host's byte order.
    return static_cast<int32_t>(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]});
}

}  // namespace pak
