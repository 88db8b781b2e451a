#pragma once

// A package comparison in words: one line per header value, group, object and texture that
// differs, or the one line that says the two are the same model.

#include <string>
#include <vector>

#include "pack/PackageDiff.h"

namespace pak {

inline constexpr const char* kSameModelSameLayout = "same model, same layout";
inline constexpr const char* kSameModelOtherLayout = "same model, different layout";

// The last line of a comparison without a difference: the two files are the same, or only their
// layout differs; when one group was compared, only that group and the rest of the model
// (header, textures) are known to be the same.
std::string sameModelLine(const PackageDiff& diff);

// The lines of `diff`, names in UTF-8 as read (not yet made fit for a terminal).
std::vector<std::string> diffLines(const PackageDiff& diff);

// The same comparison one fact a line, as the window's Details tab shows it: each group,
// object and texture that differs on a line of its own, then its counts and values indented.
std::vector<std::string> diffDetailLines(const PackageDiff& diff);

// "64 × 64".
std::string sizeText(int width, int height);

// A length in package units as the lines show it: at most two decimals ("3", "2.83").
std::string unitsText(double units);

}  // namespace pak
