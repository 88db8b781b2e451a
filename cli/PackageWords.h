#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of a command's call that are not its options' own.

// A package, or an unknown option: false with `problem` set.
inline bool takePackageWord(const std::string& word, std::vector<std::string>& packages,
                            std::string& problem) {
    if (word.size() > 1 && word[0] == '-') {
        problem = "unknown option " + word;
        return false;
    }
    packages.push_back(word);
    return true;
}

// False with `problem` set when `command` was given no package.
inline bool hasPackages(std::string_view command, const std::vector<std::string>& packages,
                        std::string& problem) {
    if (packages.empty()) {
        problem = std::string(command) + " needs at least one package";
        return false;
    }
    return true;
}
