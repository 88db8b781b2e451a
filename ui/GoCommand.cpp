/*
 * Maps the option states to Go's group number, counted from the first enabled option.
 */
#include "ui/GoCommand.h"

std::optional<int16_t> groupNoForOptions(
    const std::array<LodOptionState, kLodOptionCount>& options) {
    int selected = -1;
    int firstEnabled = -1;
    // Counting down leaves the lowest selected and lowest enabled indices.
    for (int i = kLodOptionCount - 1; i >= 0; --i) {
        if (options[i].selected) {
            selected = i;
        }
        if (options[i].enabled) {
            firstEnabled = i;
        }
    }
    if (firstEnabled < 0 || selected < 0) {
        return std::nullopt;
    }
    // Options 1 to 3 enabled, option 2 selected: group 2 - 1 = 1.
    return static_cast<int16_t>(selected - firstEnabled);
}
