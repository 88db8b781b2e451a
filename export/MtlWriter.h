#pragma once

#include <string_view>

class OutputFile;

// Writes the material library: one block of eight lines per texture, into a file the caller
// opened and closes.
class MtlWriter {
  public:
    explicit MtlWriter(OutputFile& file) : file_(file) {}

    // The block of texture `textureNo` (counted from 1): the material is named `materialName`,
    // its colour map is the image file `imageFileName` in the same folder.
    void writeMaterial(int textureNo, std::string_view materialName,
                       std::string_view imageFileName);

  private:
    OutputFile& file_;
};
