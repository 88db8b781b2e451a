#pragma once

#include <string>
#include <string_view>

#include "util/FileSignature.h"

namespace pak {

struct HeaderReading;

// Why pakexport refuses the package at `path`: the reading's refusal, and for a refused version
// what the file begins like. Empty when the reading is accepted.
std::string refusalOf(const std::string& path, const HeaderReading& reading);

}  // namespace pak
