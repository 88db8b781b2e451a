#pragma once

#include <string>

// `name` when `taken(name)` is false, otherwise the first of "<name>-2", "<name>-3"... that is
// not taken: how a call keeps apart the folders and files of packages of one name.
template <typename Taken>
std::string firstFreeName(const std::string& name, Taken taken) {
    std::string free = name;
    for (int use = 2; taken(free); ++use) {
        free = name + "-" + std::to_string(use);
    }
    return free;
}
