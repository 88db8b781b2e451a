/*
 * Names read from a package's fixed fields are cut and trimmed into comparable form, and model
 * names are matched to them in two passes. Model names are first converted to Latin-1 and trimmed
 * the same way; a name that cannot be converted never matches.
 */
#include "pack/PackNames.h"

#include "util/Latin1.h"

namespace pak {

std::string_view comparableName(std::string_view field) {
    // "AB\0\0" gives "AB" and "WING  " gives "WING".
    std::string_view name = field.substr(0, field.find('\0'));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name;
}

std::string_view withoutNumberSuffix(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A name without a dot, or ending in one, is kept; "WING.001" gives "WING", while "A.1b" is
    // kept.
    if (dot == std::string_view::npos || dot + 1 == name.size()) {
        return name;
    }
    for (size_t i = dot + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return name;
        }
    }
    return name.substr(0, dot);
}

std::vector<std::optional<NameMatch>> matchObjectsByName(
    const std::vector<std::string>& fields, const std::vector<std::string>& modelNames) {
    std::vector<std::optional<std::string>> model;
    for (const std::string& name : modelNames) {
        std::optional<std::string> latin1 = utf8ToLatin1(name);
        model.push_back(latin1 ? std::optional<std::string>(std::string(comparableName(*latin1)))
                               : std::nullopt);
    }
    std::vector<bool> taken(model.size(), false);
    std::vector<std::optional<NameMatch>> matches(fields.size());
    // Each pass skips fields already matched and takes the first untaken model name that fits, so
    // no model object serves two fields.
    auto pass = [&](bool withoutSuffix, auto&& modelKey) {
        for (size_t o = 0; o < fields.size(); ++o) {
            if (matches[o]) {
                continue;
            }
            const std::string_view name = comparableName(fields[o]);
            for (size_t m = 0; m < model.size(); ++m) {
                if (!taken[m] && model[m] && modelKey(*model[m]) == name) {
                    taken[m] = true;
                    matches[o] = NameMatch{m, withoutSuffix};
                    break;
                }
            }
        }
    };
    pass(false, [](const std::string& name) { return std::string_view(name); });
    // The second pass compares the model names with their suffixes dropped to the field names as
    // they are.
    pass(true, [](const std::string& name) { return withoutNumberSuffix(name); });
    return matches;
}

}  // namespace pak
