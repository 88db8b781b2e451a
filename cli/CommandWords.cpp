/*
 * Reads command-line words against a table of CommandOption and checks the numbers they carry.
 * readCommandWords walks the words once, handing each option's value to its take function, and the
 * parse helpers give nullopt for anything but a number written in full within its range.
 */
#include "cli/CommandWords.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pak {

bool readCommandWords(const std::vector<std::string>& args,
                      const std::vector<CommandOption>& options, bool dashesEndOptions,
                      std::vector<std::string>& others, std::string& problem) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // The option is looked up even after "--", but then it is not used.
        const auto option = std::find_if(options.begin(), options.end(), [&](const auto& each) {
            return std::find(each.names.begin(), each.names.end(), word) != each.names.end();
        });
        if (optionsEnded) {
            others.push_back(word);
        } else if (dashesEndOptions && word == "--") {
            optionsEnded = true;
        } else if (option == options.end()) {
            // A lone "-" is no option and is kept among the other words.
            if (word.size() > 1 && word[0] == '-') {
                problem = "unknown option " + word;
                return false;
            }
            others.push_back(word);
        } else if (!option->takesValue) {
            option->take({});
        } else if (i + 1 == args.size()) {
            problem = word + " needs a value";
            return false;
        } else if (!option->take(args[++i])) {
            problem = word + " takes " + option->wants + ", not " + args[i];
            return false;
        }
    }
    return true;
}

bool hasPackages(std::string_view command, const std::vector<std::string>& packages,
                 std::string& problem) {
    if (packages.empty()) {
        problem = std::string(command) + " needs at least one package";
        return false;
    }
    return true;
}

std::optional<int> parseWhole(std::string_view text, int low, int high) {
    int value = 0;
    // from_chars takes no leading '+' or space, and the end check refuses trailing text such as
    // "4x"; a number beyond int sets an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseScale(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The negated comparisons also refuse NaN, which fails every comparison; "0" and "1e7" are
    // refused as out of range.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= kSmallestScale) ||
        !(value <= kLargestScale)) {
        return std::nullopt;
    }
    return value;
}

CommandOption groupOption(int16_t& groupNo) {
    // The upper bound 32767 is the largest int16_t, so the cast in valueOption cannot overflow.
    return valueOption({"--group"}, "a group number from 0 to 32767", groupNo,
                       [](const std::string& value) { return parseWhole(value, 0, 32767); });
}

}  // namespace pak
