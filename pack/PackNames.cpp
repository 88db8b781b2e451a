#include "pack/PackNames.h"

#include <cstdint>

namespace pak {

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if (byte < 0x80) {
            latin1.push_back(static_cast<char>(byte));
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
            latin1.push_back(static_cast<char>(((byte & 0x03) << 6) |
                                               (static_cast<uint8_t>(utf8[i + 1]) & 0x3F)));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return latin1;
}

std::string_view comparableName(std::string_view field) {
    std::string_view name = field.substr(0, field.find('\0'));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name;
}

std::string_view withoutNumberSuffix(std::string_view name) {
    const size_t dot = name.rfind('.');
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
    pass(true, [](const std::string& name) { return withoutNumberSuffix(name); });
    return matches;
}

}  // namespace pak
