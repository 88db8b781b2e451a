#pragma once

#include "util/Errors.h"

namespace pak {

// The kinds of PakError a damaged package can raise, for tables of failure cases.
enum class Fault { Position, Overflow, Damaged };

inline bool isFault(const PakError& error, Fault fault) {
    switch (fault) {
        case Fault::Position:
            return dynamic_cast<const PositionError*>(&error) != nullptr;
        case Fault::Overflow:
            return dynamic_cast<const OverflowError*>(&error) != nullptr;
        case Fault::Damaged:
            return dynamic_cast<const DamagedPackageError*>(&error) != nullptr;
    }
    return false;
}

}  // namespace pak
