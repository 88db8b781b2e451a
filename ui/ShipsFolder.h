#pragma once

#include <filesystem>
#include <string>

// The folder the exports go into: "ships" in the program folder.
std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder);

// Creates `folder` (one level) when it is missing; an existing folder is left as it is. Returns
// the empty text when the folder is there, else a message for the user that names the folder
// and the cause.
std::string ensureShipsFolder(const std::filesystem::path& folder);

struct ShipsFolderChoice {
    std::filesystem::path folder;
    // False when the program folder could not hold "ships" and the user's folder is used.
    bool inProgramFolder = true;
    // Empty when `folder` is there; else the message of ensureShipsFolder.
    std::string problem;
};

// "ships" in the program folder where that folder can hold it, as a viewer run from its build
// or unpacked folder has it; else (an installed viewer's folder, such as /usr/bin, is not
// writable) `userFolder`, made with its parents when missing. An empty `userFolder` keeps the
// program folder in every case.
ShipsFolderChoice chooseShipsFolder(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& userFolder);
