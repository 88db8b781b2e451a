/*
 * waitForTurn records package `index`'s folder, then blocks until each earlier package is done or
 * has named another folder; finish marks a package done and wakes the waiters.
 */
#include "cli/FolderTurns.h"

void FolderTurns::waitForTurn(size_t index, const std::string& folder) {
    std::unique_lock lock(mutex_);
    folders_[index] = folder;
    changed_.notify_all();
    changed_.wait(lock, [&] {
        for (size_t earlier = 0; earlier < index; ++earlier) {
            if (!done_[earlier] && (!folders_[earlier] || *folders_[earlier] == folder)) {
                return false;
            }
        }
        return true;
    });
}

void FolderTurns::finish(size_t index) {
    std::lock_guard lock(mutex_);
    done_[index] = true;
    changed_.notify_all();
}
