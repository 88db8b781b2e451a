/*
 * Hands out the model folders of a call's packages under one mutex, and wakes every waiting
 * package whenever a claim is made or a package finishes. A claim waits until each earlier package
 * has finished or has claimed a folder that is not `name` or a numbered one of it, then takes the
 * first name no earlier claim holds. A finish marks the package done and, unless kept, drops its
 * claim so that a later package may take that folder.
 */
#include "cli/ModelFolderNames.h"

#include <algorithm>
#include <cctype>

#include "cli/FreeName.h"

namespace pak {

namespace {

// `folder` is `name` or one of its numbered folders ("<name>-2"...).
bool isOneOf(const std::string& folder, const std::string& name) {
    if (folder == name) {
        return true;
    }
    // The size check needs at least one character after the dash, and all of them must be digits,
    // so "demo-2" matches "demo" while "demo-", "demo-x" and "demo-2b" do not.
    if (folder.size() <= name.size() + 1 || !folder.starts_with(name + "-")) {
        return false;
    }
    return std::all_of(folder.begin() + static_cast<std::ptrdiff_t>(name.size() + 1), folder.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

ModelFolderNames::Claim ModelFolderNames::claim(size_t index, const std::string& name) {
    std::unique_lock lock(mutex_);
    if (claims_[index]) {
        return *claims_[index];
    }
    changed_.wait(lock, [&] {
        for (size_t earlier = 0; earlier < index; ++earlier) {
            if (!done_[earlier] && (!claims_[earlier] || isOneOf(claims_[earlier]->folder, name))) {
                return false;
            }
        }
        return true;
    });
    auto holder = [&](const std::string& folder) -> std::optional<size_t> {
        for (size_t earlier = 0; earlier < index; ++earlier) {
            if (claims_[earlier] && claims_[earlier]->folder == folder) {
                return earlier;
            }
        }
        return std::nullopt;
    };
    Claim result{
        firstFreeName(name, [&](const std::string& folder) { return holder(folder).has_value(); }),
        holder(name)};
    claims_[index] = result;
    changed_.notify_all();
    return result;
}

void ModelFolderNames::finish(size_t index, bool keep) {
    std::lock_guard lock(mutex_);
    done_[index] = true;
    if (!keep) {
        claims_[index].reset();
    }
    changed_.notify_all();
}

}  // namespace pak
