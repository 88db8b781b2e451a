#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pak {

// A name read from a package, made fit to be one file or folder name inside the output folder:
// every "/", "\" and control character (code below 32) becomes "_", and a name that is exactly
// "." or ".." becomes "_" or "__". Every other byte stays as it is.
std::string safeFileName(std::string_view name);

// The name of a model's folder in the output folder: the model's name (the header's, as read)
// made fit for a file name.
std::string modelFolderName(std::string_view objName);

// The model folder in `outFolder`: `chosenName` where a caller chose one (pakexport gives a second
// package of a model "<model>-2"), otherwise the model's own (modelFolderName).
std::filesystem::path modelFolderIn(const std::filesystem::path& outFolder,
                                    std::string_view objName, std::string_view chosenName);

// A name read from a package, made fit to stand inside one line of a text file: every control
// character that could end or disturb the line (codes 1 to 31 except tab) becomes "_". NUL, which
// pads the names of sound packages, and every other byte stay as they are.
std::string oneLineText(std::string_view name);

// Text for a terminal: control characters (codes below 32 except tab, and 127) are shown as
// "\xHH", and so is a backslash that would start such an escape, so that no byte of a name or
// path can move the cursor, clear the screen or retitle the window.
std::string terminalText(std::string_view text);

}  // namespace pak
