#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/OutputFile.h"

// One Wavefront OBJ file, written line by line. Each method writes one kind of line (or the
// fixed group of lines that belongs together); the numbers are formatted here and nowhere else.
class ObjWriter {
  public:
    // One corner of a face: its vertex number (also its texture vertex number) and its normal
    // number, both possibly fractional.
    struct Corner {
        double vertexNo;
        double normalNo;
    };

    // Creates the file anew (an existing one is emptied).
    explicit ObjWriter(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return file_.path(); }

    // "mtllib <materialLibrary>" and "# ".
    void groupFileHead(std::string_view materialLibrary);
    // The head of a group file, then "# Object <objectName>".
    void objectFileHead(std::string_view materialLibrary, std::string_view objectName);
    // "g <objectName>".
    void groupLine(std::string_view objectName);
    // "v x z y        # vertexNo", then "vt u' v'".
    void vertex(int32_t x, int32_t z, int32_t y, int64_t vertexNo, float u, float v);
    // "# <count> texture vertices", "# <count> normals?", "# <count> faces"; `count` is the
    // object table's text, written as it stands.
    void textureVertexCount(std::string_view count);
    void normalCount(std::string_view count);
    void faceCount(std::string_view count);
    // "vn nx ny nz".
    void normal(int32_t nx, int32_t ny, int32_t nz);
    // "# q textureNo: t" for the first polygon of an object, "# textureNo: t" at a later
    // change, then "usemtl <materialName>".
    void useMaterial(bool firstOfObject, double textureNo, std::string_view materialName);
    // "f v/v/n v/v/n v/v/n             # polygonNo".
    void face(const std::array<Corner, 3>& corners, int64_t polygonNo);

    // The most bytes the lines of one object can take, every number and name at its longest and
    // a material switch before every face: a bound for an export's size before it is written.
    static int64_t maxObjectBytes(int64_t vertices, int64_t normals, int64_t faces);

    // Writes what is buffered and closes the file; a failure throws a FileError.
    void close() { file_.close(); }

    ObjWriter(const ObjWriter&) = delete;
    ObjWriter& operator=(const ObjWriter&) = delete;

  private:
    // Every line goes out through here.
    void line(std::string_view text);

    OutputFile file_;
    std::string scratch_;
};
