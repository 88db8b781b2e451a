#pragma once

#include <filesystem>
#include <string>

namespace pak {

// The folder the exports go into: "ships" in the program folder.
std::filesystem::path shipsFolderOf(const std::filesystem::path& programFolder);

// The folder the build puts the viewer in. A viewer that lies there is run from its build;
// anywhere else (/usr/bin, /usr/local/bin, an unpacked package, the suite's install tree) it is
// an installed one.
std::filesystem::path buildProgramFolder();

struct ShipsFolderChoice {
    std::filesystem::path folder;
    // False when the user's folder is used.
    bool inProgramFolder = true;
    // Empty when `folder` is there; else a message for the user that names it and the cause.
    std::string problem;
};

// "ships" in the program folder for a viewer run from its build (`programFolder` is
// `buildFolder`, however it is spelt), unless that folder cannot hold it. An installed viewer
// uses `userFolder`, made with its parents when missing, whoever runs it: even where it could
// write beside itself (root in /usr/bin), its folder is no place for the user's files. An empty
// `userFolder` keeps the program folder in every case.
// `path` as the window names it to the user: whole, made absolute, with "~/" for the `home`
// folder it lies in ("~/Documents/PAK Viewer/ships/Demo Skiff").
std::string homeShortened(const std::filesystem::path& path, const std::filesystem::path& home);

ShipsFolderChoice chooseShipsFolder(
    const std::filesystem::path& programFolder, const std::filesystem::path& userFolder,
    const std::filesystem::path& buildFolder = buildProgramFolder());

}  // namespace pak
