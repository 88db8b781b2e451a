/*
 * Narrows a 64-bit value to 16 bits, throwing for a value outside -32768..32767 (40000 throws)
 * instead of letting it wrap.
 */
#include "util/Narrow.h"

#include <limits>
#include <string>

#include "util/Errors.h"

namespace pak {

int16_t narrowTo16(int64_t value, std::string_view what, const FaultPlace& place) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        throw formatLimit(place, std::string(what) + " " + std::to_string(value) +
                                     " does not fit in 16 bits (-32768..32767)");
    }
    return static_cast<int16_t>(value);
}

}  // namespace pak
