#pragma once

// The v, vt and vn lines of one object of a standard OBJ file. An object's vertices share their
// records (about four vertices to a record in a large model), and vertices of the same record
// have the same numbers: each record's line is made once and copied for every later vertex.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "export/mesh/OutputMesh.h"
#include "model/ObjectMesh.h"

class ObjVertexLines {
  public:
    // Makes the lines of every primitive of `mesh`, built from `records`, in turn: its v lines,
    // its vt lines, then its vn lines.
    void make(const ObjectMesh& records, const OutputMesh& mesh);
    // The lines made last.
    std::string_view text() const { return {text_.get(), length_}; }

    // The longest line, "vn" and three floats with their blanks and the LF, in the slot of its
    // record; the slot is copied whole, a fixed size that needs no call.
    static constexpr size_t kSlot = 64;

  private:
    // One line per record of an object, made at the first vertex that needs it.
    class RecordLines {
      public:
        void begin(size_t records);
        // Copies the line of `record` to `out`, made by `make(char* out)` (which gives its
        // end) if it is not made yet; stores kSlot bytes at `out` and gives the line's end.
        template <typename Make>
        char* copy(char* out, uint32_t record, const Make& make);

      private:
        std::vector<std::array<char, kSlot>> lines_;
        std::vector<uint8_t> lengths_;  // 0: not made yet
    };

    RecordLines positions_, texCoords_, normals_;
    std::unique_ptr<char[]> text_;
    size_t room_ = 0;
    size_t length_ = 0;
};
