#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/OutputFile.h"

inline constexpr int kPcxHeaderSize = 128;

// The 128-byte header of a 256-colour PCX image of `width` x `height` pixels: one plane of 8
// bits, run-length coded, 320 dpi, BytesPerLine equal to the width, PaletteInfo left 0. Both
// sizes lie in -32767..32767, so that Xmax and Ymax (size - 1) fit 16 bits.
std::string pcxHeader(int16_t width, int16_t height);

// One PCX file, created only when no file or link of its name exists, and never replacing one
// that appears while it is written. The body (the stored
// image data and palette) is written as it stands; nothing is added to it.
class PcxWriter {
  public:
    // Throws a FileError naming the file when it cannot be created.
    explicit PcxWriter(const std::filesystem::path& path)
        : file_(path, OutputFile::Mode::CreateNew) {}

    void writeHeader(int16_t width, int16_t height) { file_.write(pcxHeader(width, height)); }
    void writeBody(std::string_view bytes) { file_.write(bytes); }
    // False when another run took the name meanwhile: its file stays, this one is dropped.
    bool close() { return file_.close(); }
    // Removes a file that could not be written whole.
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
};
