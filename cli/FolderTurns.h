#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Packages of one call that are exported at the same time, and write into the same model folder,
// take turns in the call's order: the later one replaces the earlier one's group files and passes
// over its textures, as when they run one after the other.
class FolderTurns {
  public:
    explicit FolderTurns(size_t packages) : folders_(packages), done_(packages, false) {}

    // Package `index` is about to write into `folder`: waits until every earlier package has
    // finished or is known to write elsewhere.
    void waitForTurn(size_t index, const std::string& folder);
    // Package `index` is done, or ended before it named its folder.
    void finish(size_t index);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<std::string>> folders_;
    std::vector<bool> done_;
};
