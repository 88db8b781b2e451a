#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "model/PakLayout.h"

class ViewerDisplay;
class PakReader;

inline constexpr std::string_view kIdleStatus = "Idle...waiting";
inline constexpr std::string_view kUnsupportedVersion = "Sorry, this file version is not supported";

// What a package's header is worth: accepted; refused for its version; or damaged, the file
// being shorter than the 128 bytes of a header (its missing bytes read as zeros). A damaged
// file is refused whatever its version says.
enum class HeaderVerdict { Accepted, RefusedVersion, Damaged };

// A package's header as read, with its verdict.
struct HeaderReading {
    // The values the reading got to, over those of the header it started from: a refused
    // version leaves everything behind the version as it was.
    PakHeader header;
    HeaderVerdict verdict = HeaderVerdict::Accepted;
    int64_t packageLength = 0;
    // The header offset where the reading stopped: 8 behind a refused version, 128 behind a
    // whole header, or the offset of the header value that could not be taken (see fault).
    int64_t stoppedAt = 0;
    // A value that could not be taken (a texture count or startOfObjList beyond 16 bits, a
    // texture list before the start of the file): the PakError, and the value's place.
    enum class FaultAt { Nothing, TextureCount, StartOfObjList };
    FaultAt faultAt = FaultAt::Nothing;
    std::exception_ptr fault;

    bool accepted() const { return verdict == HeaderVerdict::Accepted; }
    // Why the package is refused ("Sorry, this file version is not supported (version 8194)",
    // "the package is damaged: it has 64 bytes, fewer than the 128 bytes of its header");
    // empty when it is accepted.
    std::string refusal() const;
};

// Reads the header of the open package, starting from `previous`, and gives it with its
// verdict. Reports nothing; a value that cannot be taken ends the reading with `fault` set
// rather than a throw. A failure to read the file throws a FileError.
HeaderReading readPakHeader(PakReader& reader, const PakHeader& previous = {});

// The message of a file too short for a header: "the package is damaged: it has N bytes, fewer
// than the 128 bytes of its header".
std::string shortHeaderProblem(int64_t packageLength);

// Opens the package at `fileOpened`, reads its header with readPakHeader (from `previous`),
// and reports it: the header values in the Info pane, the level-of-detail options enabled and
// preselected, the message of a refused version. A fault of the reading (and any other
// failure) is thrown when the report has got to it: what was shown stays, the package is closed
// and the pointer is the arrow again.
HeaderReading inspectPackage(const std::string& fileOpened, ViewerDisplay& display,
                             const PakHeader& previous = {});

// inspectPackage, its header (as far as it was read) into `header`. Returns false when the
// version is refused.
bool getPAKinfo(const std::string& fileOpened, PakHeader& header, ViewerDisplay& display);

// Reads noOfGroups at the current position and enables and selects the options for it.
void setLODoptions(PakReader& reader, PakHeader& header, ViewerDisplay& display);

// The part of `path` behind its last "/" or "\" (the whole path when it has neither).
std::string fileNameOf(const std::string& path);
