#pragma once

#include <string>

#include "model/PakInfo.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/RunDisplay.h"

namespace pak {

// Reads the header of `package` as File > Open does, from `header` into `header` (as
// far as it was read, also when the reading throws). True unless the version is refused.
inline bool inspectHeader(const PackageSource& package, PakHeader& header, RunDisplay& display) {
    const PakHeader previous = header;
    return inspectPackage(package, display, previous, &header).header.version ==
           pak::kSupportedVersion;
}

}  // namespace pak
