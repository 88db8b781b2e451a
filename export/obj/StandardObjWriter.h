#pragma once

// The standard Wavefront OBJ that modern tools read: one statement per line, LF line ends, no
// comments behind a statement. Every line is built here.

#include <filesystem>
#include <string_view>

#include "export/obj/ObjRecordLines.h"
#include "util/OutputFile.h"

class StandardObjWriter {
  public:
    explicit StandardObjWriter(const std::filesystem::path& path)
        : file_(path, OutputFile::Mode::Replace) {}

    const std::filesystem::path& path() const { return file_.path(); }

    void materialLibrary(std::string_view fileName);
    void object(std::string_view name);
    // The v lines, the vt lines, then the vn lines of the vertices of `primitive`, copied from
    // the lines of their records.
    void vertices(const OutputPrimitive& primitive, const ObjRecordLines& lines);
    void useMaterial(std::string_view name);
    // A triangle over 1-based numbers; vertex, texture coordinate and normal share one number.
    void face(uint64_t a, uint64_t b, uint64_t c);

    void close() { file_.close(); }

  private:
    void line(std::string_view keyword, std::string_view rest);

    OutputFile file_;
};

// A material name as one OBJ word: blanks and control characters become "_".
std::string objMaterialName(std::string_view utf8Name);
