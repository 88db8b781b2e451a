#pragma once

// Room for the head of a GLB at the start of its file. With it, the binary chunk is written in
// place while the group is walked and the head is written into the room at the end, instead of
// the chunk being set aside and copied in behind the head (a second pass over every byte).
//
// The room is an upper bound of the JSON text, reckoned before the walk from the objects' headers
// and texture tables alone; the JSON chunk is padded to it with spaces, as the format allows.

#include <cstdint>
#include <optional>
#include <span>

class PakReader;

// The room for the head of the GLB of the objects at `objectOffsets`; none where it would cost
// more than it saves: for a package under 4 MiB, whose chunk is copied in a moment, where the
// bound passes 1/64 of the package (the padding would grow the file by more than that), or where
// an object's header or texture table cannot be read (the walk reports it).
std::optional<uint64_t> glbHeadRoom(PakReader& pak, std::span<const int64_t> objectOffsets);
