#pragma once

namespace pak {

// Single-file mode writes one OBJ file for the whole group; multiple-file mode one per object.
enum class ExportMode { SingleFile, MultipleFiles };

}  // namespace pak
