#pragma once

#include <cstdint>
#include <string_view>

class PakReader;

// Tests a structure that a package's own offsets and counts locate before anything of it is
// read, allocated or copied. `what` names the structure for the message. An offset before the
// start of the file throws a PositionError; bytes past the end of the package throw a
// DamagedPackageError. Both messages name the file, the structure, the offset and the size.
void requireInPackage(const PakReader& pak, int64_t offset, int64_t size, std::string_view what);
