#pragma once

#include <cstdint>

namespace pak {

class GroupObjects;
class PakReader;
struct PakHeader;

// Checks, before anything is written, every structure of the package that the export of the
// loaded group reads: the texture list with each entry's sizes, image data and palette, and for
// every row of `table` (its header values loaded, which checked the object's name and header) the
// object's texture table and its vertex, normal and polygon blocks. A damaged one throws the
// PakError that writing would have met, naming the structure, its offset and size. Moves the read
// position. Gives the most bytes the export can write: the material library, every texture file,
// and the lines of every object (see maxObjectLinesBytes).
int64_t checkGroupBeforeWriting(PakReader& pak, const PakHeader& header, const GroupObjects& table);

}  // namespace pak
