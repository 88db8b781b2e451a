#pragma once

#include <string_view>

class ViewerDisplay;

// Brings the display back to idle at the end of an export, however it ended: `status` in the
// status label, the arrow pointer, both progress bars reset and hidden, Go shown.
void showRunEnded(ViewerDisplay& display, std::string_view status);
