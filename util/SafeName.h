#pragma once

#include <string>
#include <string_view>

// A name read from a package, made fit to be one file or folder name inside the output folder:
// every "/", "\" and control character (code below 32) becomes "_", and a name that is exactly
// "." or ".." becomes "_" or "__". Every other byte stays as it is.
std::string safeFileName(std::string_view name);
