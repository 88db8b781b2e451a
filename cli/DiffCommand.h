#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pak {

struct PackageDiff;

// `pakexport diff OLD.pak NEW.pak [--group N|all] [--json]`.
struct DiffOptions {
    std::string before;
    std::string after;
    std::optional<int16_t> groupNo;  // none: every group
    bool json = false;
};

// The options from the words after "diff"; nullopt with `problem` set on a wrong call.
std::optional<DiffOptions> parseDiffOptions(const std::vector<std::string>& args,
                                            std::string& problem);

// `diff` as JSON, names in UTF-8.
std::string diffJson(const PackageDiff& diff, const DiffOptions& options);

// Compares the packages and prints what differs on `out`, as lines or as JSON. Returns, as diff
// does, 0 for the same model (also when only the layout differs), 1 for packages that differ,
// 2 for a wrong call or a package that cannot be read, 128 + the signal when one stopped it.
int diffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pak
