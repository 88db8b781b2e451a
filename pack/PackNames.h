#pragma once

// Names between a glTF model (UTF-8) and a package (8-bit Latin-1 fields filled up with NULs).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

// A package name as objects are matched by it: cut at its first NUL, trailing blanks removed.
std::string_view comparableName(std::string_view field);

// `name` without a numbered suffix such as Blender's ".001"; itself when it has none.
std::string_view withoutNumberSuffix(std::string_view name);

struct NameMatch {
    size_t modelObject = 0;
    bool withoutNumberSuffix = false;  // met only once the model name's suffix was dropped

    bool operator==(const NameMatch&) const = default;
};

// The group's object names (8-byte fields) matched with the model's object names (UTF-8):
// first by equal names, then, for what is left, with the model's numbered suffixes ignored.
// Both sides are taken in their order, so the k-th object of a name meets the k-th node of it.
// For each group object the model object it matches, if any.
std::vector<std::optional<NameMatch>> matchObjectsByName(
    const std::vector<std::string>& fields, const std::vector<std::string>& modelNames);

}  // namespace pak
