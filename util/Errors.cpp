/*
 * Joins the known parts of a fault's place and its problem into one message.
 */
#include "util/Errors.h"

namespace pak {

std::string describeFault(const FaultPlace& place, std::string_view problem) {
    std::string message;
    if (!place.file.empty()) {
        message.append(place.file).append(": ");
    }
    if (!place.structure.empty()) {
        message.append(place.structure);
    }
    // With an offset but no structure: file "a.pak", offset 12 and problem "bad" give "a.pak:
    // offset 12: bad".
    if (place.offset) {
        message.append(place.structure.empty() ? "offset " : " at offset ")
            .append(std::to_string(*place.offset));
    }
    if (!place.structure.empty() || place.offset) {
        message.append(": ");
    }
    message.append(problem);
    return message;
}

}  // namespace pak
