#pragma once

#include <string>

#include "model/PakLayout.h"

class ViewerDisplay;
class PakReader;

inline constexpr std::string_view kIdleStatus = "Idle...waiting";
inline constexpr std::string_view kUnsupportedVersion = "Sorry, this file version is not supported";

// Opens the package at `fileOpened`, reads and tests its header into `header`, writes the header
// values into the Info pane and enables and preselects the level-of-detail options. Returns
// false when the version is refused. Any other failure throws a PakError and stops the
// inspection where it happened: what was done stays, the package is closed and the pointer is
// the arrow again.
bool getPAKinfo(const std::string& fileOpened, PakHeader& header, ViewerDisplay& display);

// Reads noOfGroups at the current position and enables and selects the options for it.
void setLODoptions(PakReader& reader, PakHeader& header, ViewerDisplay& display);

// The part of `path` behind its last "/" or "\" (the whole path when it has neither).
std::string fileNameOf(const std::string& path);
