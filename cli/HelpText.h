#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

// The help's lines never pass this column, on a terminal of 80.
inline constexpr size_t kHelpWidth = 80;

// The usage lines of every command, as a call without a command prints them.
std::string usageText();
// `pakexport --help`: the usage lines and every command with its options.
std::string helpText();
// The names of the commands, in the order the help lists them.
std::vector<std::string_view> commandNames();
// `pakexport COMMAND --help`: that command's usage line and options; nullopt for no command.
std::optional<std::string> commandHelp(std::string_view command);
// What a wrong call of `command` prints after its problem: its usage line alone, or every
// command's for no command.
std::string commandUsage(std::string_view command);

}  // namespace pak
