#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pak {

// The usage lines of every command, as a wrong call prints them.
std::string usageText();
// `pakexport --help`: the usage lines and every command with its options.
std::string helpText();
// `pakexport COMMAND --help`: that command's usage line and options; nullopt for no command.
std::optional<std::string> commandHelp(std::string_view command);

}  // namespace pak
