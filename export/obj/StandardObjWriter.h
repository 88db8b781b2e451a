#pragma once

// The standard Wavefront OBJ that modern tools read: one statement per line, LF line ends, no
// comments behind a statement. Every line is built here.

#include <initializer_list>
#include <string_view>

#include "export/mesh/OutputMesh.h"
#include "util/TextBuffer.h"

namespace pak {

// Formats the lines into a buffer, for its file to take when it is written.
class StandardObjWriter {
  public:
    explicit StandardObjWriter(TextBuffer& out) : file_(out) {}

    // "<keyword> <rest>": mtllib, o and usemtl.
    void statement(std::string_view keyword, std::string_view rest);
    // The v lines, the vt lines, then the vn lines of the vertices of `primitive`.
    void vertices(const OutputPrimitive& primitive);
    // A triangle over 1-based numbers; vertex, texture coordinate and normal share one number.
    void face(uint64_t a, uint64_t b, uint64_t c);

  private:
    // `keyword` and the shortest text of each of `values`, each after a blank.
    void floatsLine(std::string_view keyword, std::initializer_list<float> values);

    TextBuffer& file_;
};

// A material name as one OBJ word: blanks and control characters become "_".
std::string objMaterialName(std::string_view utf8Name);

}  // namespace pak
