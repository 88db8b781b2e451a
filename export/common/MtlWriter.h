#pragma once

#include <string_view>

namespace pak {

class OutputFile;

// Writes a material library into a file the caller opened and closes: the classic one block of
// eight lines per texture, or the standard one of the modern OBJ.
class MtlWriter {
  public:
    explicit MtlWriter(OutputFile& file) : file_(file) {}

    // The block of texture `textureNo` (counted from 1): the material is named `materialName`,
    // its colour map is the image file `imageFileName` in the same folder.
    void writeMaterial(int textureNo, std::string_view materialName,
                       std::string_view imageFileName);

    // The material library of the standard OBJ, in the shape modern tools read (LF line ends,
    // no indentation): a white material named `materialName` with the colour map
    // `imageFileName`, or without a map when that is empty.
    void writeStandardMaterial(std::string_view materialName, std::string_view imageFileName);
    // The light grey material of the standard OBJ's untextured polygons.
    void writePlainMaterial(std::string_view materialName);

  private:
    OutputFile& file_;
};

}  // namespace pak
