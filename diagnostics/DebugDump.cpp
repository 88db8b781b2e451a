/*
 * Diagnostic dump of consecutive 32-bit values: each value is read from the reader's current
 * position, shown in decimal and hex, then has its hex digit pairs swapped and decoded again.
 */
#include "diagnostics/DebugDump.h"

#include <string>

#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Generic.h"
#include "util/RunDisplay.h"

namespace pak {

void dumpLongs(PakReader& package, int16_t n, RunDisplay& display) {
    if (n < 0) {
        throw wrongRequest(FaultPlace{package.path().string(), "", {}},
                           "cannot dump " + std::to_string(n) + " values at offset " +
                               std::to_string(package.position()) +
                               ", expected a count from 0 to 32767");
    }
    for (int i = 1; i <= n; ++i) {
        // The offset is taken before the read, so an error names where the value began.
        const int64_t offset = package.position();
        const int32_t value = package.readInt32();
        const std::string swapped = swapHex(value);
        int32_t decoded;
        // A line is added only after its value decodes, so a failure stops the dump with the
        // earlier lines already shown and the reader already past the bad value.
        try {
            decoded = textToLong(swapped, 16);
        } catch (const PakError&) {  // a value beyond 32 bits, told with its place
            throw formatLimit(FaultPlace{package.path().string(), "", {}},
                              "value " + std::to_string(i) + " at offset " +
                                  std::to_string(offset) + " (" + std::to_string(value) +
                                  ") swaps to " + swapped +
                                  ", which lies outside the signed 32-bit range");
        }
        display.addInfo(std::to_string(i) + ": " + std::to_string(value) + "/" + hexText(value) +
                        "/" + swapped + "/" + std::to_string(decoded));
    }
}

}  // namespace pak
