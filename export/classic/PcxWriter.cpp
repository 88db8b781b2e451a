#include "export/classic/PcxWriter.h"

#include "util/Generic.h"

namespace {

void appendInt16(std::string& bytes, int16_t value) {
    auto bits = static_cast<uint16_t>(value);
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
}

void appendZeroWords(std::string& bytes, int count) {
    bytes.append(4 * static_cast<size_t>(count), '\0');
}

}  // namespace

std::string pcxHeader(int16_t width, int16_t height) {
    std::string header;
    header.reserve(kPcxHeaderSize);
    header += hexToChars("0a050108", 4);  // Manufacturer, Version 5, run-length, 8 bits
    appendZeroWords(header, 1);           // Xmin, Ymin
    appendInt16(header, static_cast<int16_t>(width - 1));
    appendInt16(header, static_cast<int16_t>(height - 1));
    header += hexToChars("40014001", 4);  // 320 dpi both ways
    appendZeroWords(header, 12);          // the 16-colour palette
    header += hexToChars("0001", 2);      // Reserved, one plane
    appendInt16(header, width);           // BytesPerLine: the width, odd or not
    appendZeroWords(header, 15);          // PaletteInfo, screen size, filler
    return header;
}
