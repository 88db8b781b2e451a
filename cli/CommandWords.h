#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

// The words of a command's call: its options, and the other words (packages, or pack's model).

// An option of a command, by its names. One that takes a value is given the word after it, and
// gives false for a wrong one, which is told as "<name> takes <wants>, not <word>"; a switch is
// given an empty word.
struct CommandOption {
    std::vector<std::string_view> names;
    std::string wants;
    std::function<bool(const std::string& value)> take;
    bool takesValue = true;
};

// Reads `args` by `options`; every word that is not an option or its value goes into `others`.
// "--" ends the options when `dashesEndOptions`. False with `problem` set on a wrong call: an
// unknown option, an option without its value or with a wrong one.
bool readCommandWords(const std::vector<std::string>& args,
                      const std::vector<CommandOption>& options, bool dashesEndOptions,
                      std::vector<std::string>& others, std::string& problem);

// False with `problem` set when `command` was given no package.
bool hasPackages(std::string_view command, const std::vector<std::string>& packages,
                 std::string& problem);

// An option whose value `parse` reads into `target`; `parse` gives nullopt for a wrong value.
template <typename Target, typename Parse>
CommandOption valueOption(std::vector<std::string_view> names, std::string wants, Target& target,
                          Parse parse) {
    return {std::move(names), std::move(wants), [&target, parse](const std::string& value) {
                const auto parsed = parse(value);
                if (parsed) {
                    target = static_cast<Target>(*parsed);
                }
                return parsed.has_value();
            }};
}

// The value of an option that takes any word, such as a file name.
inline std::optional<std::string> anyWord(const std::string& word) {
    return word;
}

// A whole number from `low` to `high`, written in full; nullopt otherwise.
std::optional<int> parseWhole(std::string_view text, int low, int high);

// The value of --scale: a number from kSmallestScale to kLargestScale; nullopt otherwise.
inline constexpr double kSmallestScale = 1e-6;
inline constexpr double kLargestScale = 1e6;
inline constexpr const char* kScaleWants = "a number from 1e-6 to 1e6";
std::optional<double> parseScale(const std::string& text);

// A switch that sets `target`.
inline CommandOption switchOption(std::vector<std::string_view> names, bool& target) {
    return {std::move(names), "",
            [&target](const std::string&) {
                target = true;
                return true;
            },
            false};
}

// --group N of a command that takes one group.
CommandOption groupOption(int16_t& groupNo);

}  // namespace pak
