#pragma once

#include <string>
#include <string_view>

namespace pak {

// `stem` + `suffix` when `taken(name)` is false for it, otherwise the first of "<stem>-2<suffix>",
// "<stem>-3<suffix>"... that is not taken: how the folders and files of one name are kept apart.
// `taken` is asked in that order and not again after its first false, so it may also claim the
// name it lets go.
template <typename Taken>
std::string firstFreeName(const std::string& stem, Taken taken, std::string_view suffix = {}) {
    std::string name = stem + std::string(suffix);
    for (int use = 2; taken(name); ++use) {
        name = stem + "-" + std::to_string(use) + std::string(suffix);
    }
    return name;
}

}  // namespace pak
