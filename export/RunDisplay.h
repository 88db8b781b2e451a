#pragma once

#include <string_view>

class RunDisplay;

// Brings the display back to idle at the end of an export, however it ended: `status` in the
// status label, both progress bars reset and hidden.
void showRunEnded(RunDisplay& display, std::string_view status);
