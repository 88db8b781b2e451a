#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/OutputFile.h"

class FormatAhead;

// One classic Wavefront OBJ file: its head and group lines are written here, the lines of
// vertices, normals and faces come formatted from a FormatAhead (export/ObjLines.h formats them).
class ObjWriter {
  public:
    // Creates the file anew (an existing one is emptied).
    explicit ObjWriter(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return file_.path(); }

    // "mtllib <materialLibrary>" and "# ".
    void groupFileHead(std::string_view materialLibrary);
    // The head of a group file, then "# Object <objectName>".
    void objectFileHead(std::string_view materialLibrary, std::string_view objectName);
    // "g <objectName>".
    void groupLine(std::string_view objectName);

    // The next section that `ahead` formats, written as it stands.
    void section(FormatAhead& ahead);

    // The most bytes the lines of one object can take, every number and name at its longest and
    // a material switch before every face: a bound for an export's size before it is written.
    static int64_t maxObjectBytes(int64_t vertices, int64_t normals, int64_t faces);

    // Writes what is buffered and closes the file; a failure throws a FileError.
    void close() { file_.close(); }

    ObjWriter(const ObjWriter&) = delete;
    ObjWriter& operator=(const ObjWriter&) = delete;

  private:
    OutputFile file_;
};
