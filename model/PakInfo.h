#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "model/PakLayout.h"

namespace pak {

class RunDisplay;
class PakReader;
struct PackageSource;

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
// rather than a throw. A failure to read the file throws a file error.
HeaderReading readPakHeader(PakReader& reader, const PakHeader& previous = {});

// The message of a file too short for a header: "the package is damaged: it has N bytes, fewer
// than the 128 bytes of its header".
std::string shortHeaderProblem(int64_t packageLength);

// Opens the package `fileOpened`, reads its header with readPakHeader (from `previous`),
// and reports it: the panes emptied, the idle status, the status bar naming the file, and the
// header values in the Info pane (none for a refused version). A fault of the reading (and any
// other failure) is thrown when the report has got to it: what was shown stays, and the package
// is closed. `readSoFar`, when given, gets the header as far as it was read before the report
// can throw.
HeaderReading inspectPackage(const PackageSource& fileOpened, RunDisplay& display,
                             const PakHeader& previous = {}, PakHeader* readSoFar = nullptr);

// The part of `path` behind its last "/" or "\" (the whole path when it has neither).
std::string fileNameOf(const std::string& path);

}  // namespace pak
