#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

// The whole content of a file as bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lines, each ended with CR LF, as the export writes its text files.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

// Every folder below `top` that holds nothing (none when `top` is not there).
inline std::vector<std::string> emptyFoldersBelow(const std::filesystem::path& top) {
    std::vector<std::string> empty;
    if (!std::filesystem::exists(top)) {
        return empty;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        if (entry.is_directory() && std::filesystem::is_empty(entry.path())) {
            empty.push_back(entry.path().string());
        }
    }
    return empty;
}

}  // namespace pak
