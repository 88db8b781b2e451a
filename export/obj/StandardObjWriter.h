#pragma once

// The standard Wavefront OBJ that modern tools read: one statement per line, LF line ends, no
// comments behind a statement. Every line is built here.

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "export/mesh/OutputMesh.h"
#include "util/OutputFile.h"

namespace pak {

class StandardObjWriter {
  public:
    explicit StandardObjWriter(const std::filesystem::path& path)
        : file_(path, OutputFile::Mode::Replace) {}

    // "<keyword> <rest>": mtllib, o and usemtl.
    void statement(std::string_view keyword, std::string_view rest);
    // The v lines, the vt lines, then the vn lines of the vertices of `primitive`.
    void vertices(const OutputPrimitive& primitive);
    // A triangle over 1-based numbers; vertex, texture coordinate and normal share one number.
    void face(uint64_t a, uint64_t b, uint64_t c);

    void close() { file_.close(); }

  private:
    // `keyword` and the shortest text of each of `values`, each after a blank.
    void floatsLine(std::string_view keyword, std::initializer_list<float> values);

    OutputFile file_;
};

// A material name as one OBJ word: blanks and control characters become "_".
std::string objMaterialName(std::string_view utf8Name);

}  // namespace pak
