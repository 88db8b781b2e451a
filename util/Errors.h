#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pak {

// Where a fault of a package lies: the file, the structure (as the message names it: "texture 2
// of 3 (\"ENGINE.PCX\")", "the 12 vertices of object row 1") and its offset, each when known.
struct FaultPlace {
    std::string file;
    std::string structure;
    std::optional<int64_t> offset;
};

// The one form of a fault's message: "<file>: <structure> at offset <offset>: <problem>", the
// parts that are not known left out ("demo.pak: texture 2 (ENGINE.PCX) at offset 17990: width
// 40000 does not fit in 16 bits").
std::string describeFault(const FaultPlace& place, std::string_view problem);

// What went wrong, for the callers that act on it: a damaged package or model (offsets, counts
// or data that cannot be right), a file or folder that cannot be opened, created or written, a
// value the format cannot hold, a call that cannot be carried out as asked (a group the package
// lacks, a helper called outside the limits it documents), a run the user stopped, or an export
// whose output could pass the size limit and that the user did not let go on.
enum class ErrorKind { DamagedPackage, File, FormatLimit, WrongRequest, Cancelled, OutputRefused };

// Every failure the core reports is a PakError: its message names the file or value and the
// cause, ready to be shown to the user as it stands. A fault of a package also carries its place
// and problem apart, its message made by describeFault.
class PakError : public std::runtime_error {
  public:
    // A message that stands as it is; no place is known.
    PakError(ErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    PakError(ErrorKind kind, FaultPlace place, const std::string& problem)
        : std::runtime_error(describeFault(place, problem)),
          kind_(kind),
          place_(std::move(place)),
          problem_(problem) {}

    ErrorKind kind() const { return kind_; }
    // The file the message begins with; empty when the message does not begin with a file.
    const std::string& file() const { return place_.file; }
    const FaultPlace& place() const { return place_; }
    // The problem without its place (the whole message when no place is known).
    std::string problem() const { return problem_.empty() ? what() : problem_; }

  private:
    ErrorKind kind_;
    FaultPlace place_;
    std::string problem_;
};

// The PakError of each kind, given a message or a place and a problem.
template <typename... Parts>
PakError damaged(Parts&&... parts) {
    return PakError(ErrorKind::DamagedPackage, std::forward<Parts>(parts)...);
}
template <typename... Parts>
PakError fileError(Parts&&... parts) {
    return PakError(ErrorKind::File, std::forward<Parts>(parts)...);
}
template <typename... Parts>
PakError formatLimit(Parts&&... parts) {
    return PakError(ErrorKind::FormatLimit, std::forward<Parts>(parts)...);
}
template <typename... Parts>
PakError wrongRequest(Parts&&... parts) {
    return PakError(ErrorKind::WrongRequest, std::forward<Parts>(parts)...);
}

// Thrown by a display's event pump when the user asked to leave in the middle of a run.
inline PakError runCancelled() {
    return PakError(ErrorKind::Cancelled, "The run was cancelled");
}

}  // namespace pak
